#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/Findings.h"
#include "scanners/AppScanner.h"

#include <QJsonDocument>

namespace nuvrel::cli {
namespace {

int run(CommandContext &context, const ParsedArguments &)
{
    const QList<CleanableItem> applications = AppScanner(context.services).scanApplications();
    if (context.json) {
        context.out << QJsonDocument(findingsToJson(applications)).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }
    context.out << findingsTable(applications) << applications.size() << " applications, "
                << formatByteCount(totalSize(applications), ByteCountStyle::file) << '\n';
    return exitSuccess;
}

} // namespace

Command appsCommand()
{
    return {"apps", QStringLiteral("Installed application bundles with the space each takes"), {}, {}, run};
}

} // namespace nuvrel::cli
