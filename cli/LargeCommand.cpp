#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/JsonStream.h"
#include "cli/PlanFiles.h"
#include "scanners/FileScanner.h"

namespace nuvrel::cli {
namespace {

// The floor of My Clutter's Large Files tab.
constexpr qint64 kDefaultMinimum = 50'000'000;

int run(CommandContext &context, const ParsedArguments &arguments)
{
    const qint64 minimum = arguments.number("--min").value_or(kDefaultMinimum);
    const QList<CleanableItem> items = withoutExcluded(FileScanner(context.services).findLargeFiles(minimum), context);
    if (const std::optional<QByteArray> planFile = arguments.value("--plan-out"))
        return writePlanFile(context, trashPlan(items), *planFile);
    if (context.json) {
        JsonStream json(context.out);
        writeFindings(json, items);
        return exitSuccess;
    }
    context.out << findingsTable(items) << '\n'
                << items.size() << " files totaling " << formatByteCount(totalSize(items), ByteCountStyle::file)
                << '\n';
    return exitSuccess;
}

} // namespace

Command largeCommand()
{
    return {"large",
            QStringLiteral("Files of at least --min bytes in the personal folders but Pictures (Downloads, "
                           "Documents, Desktop, Music, Videos, … as user-dirs.dirs names them), largest first"),
            {{"--min", "BYTES", QStringLiteral("the smallest size reported (default 50000000)")}, planOutOption()},
            {},
            run};
}

} // namespace nuvrel::cli
