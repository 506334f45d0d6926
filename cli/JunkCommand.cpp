#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/JsonStream.h"
#include "scanners/CacheScanner.h"

namespace nuvrel::cli {
namespace {

int run(CommandContext &context, const ParsedArguments &)
{
    const QList<CleanableItem> items = withoutExcluded(CacheScanner(context.services).scanJunk(), context);
    if (context.json) {
        JsonStream json(context.out);
        writeFindings(json, items);
        return exitSuccess;
    }
    context.out << findingsTable(items) << '\n'
                << items.size() << " items totaling " << formatByteCount(totalSize(items), ByteCountStyle::file)
                << '\n';
    return exitSuccess;
}

} // namespace

Command junkCommand()
{
    return {
        "junk", QStringLiteral("Caches, logs, temporary files and other regenerable junk, largest first"), {}, {}, run};
}

} // namespace nuvrel::cli
