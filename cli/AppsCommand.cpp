#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/JsonStream.h"
#include "cli/TextTable.h"
#include "platform/FileInfo.h"
#include "scanners/AppScanner.h"

namespace nuvrel::cli {
namespace {

QString applicationsTable(const QList<CleanableItem> &applications)
{
    using Align = TextTable::Align;
    TextTable table({QStringLiteral("Size"), QStringLiteral("Kind"), QStringLiteral("Name"), QStringLiteral("Path")},
                    {Align::right, Align::left, Align::left, Align::left});
    for (const CleanableItem &application : applications) {
        table.addRow({formatByteCount(application.size, ByteCountStyle::file),
                      application.detail.isEmpty() ? QStringLiteral("Bundle") : application.detail, application.name,
                      application.path});
    }
    return table.render();
}

int run(CommandContext &context, const ParsedArguments &)
{
    const QList<CleanableItem> applications = withoutExcluded(AppScanner(context.services).scanApplications(), context);
    if (context.json) {
        JsonStream json(context.out);
        writeFindings(json, applications);
        return exitSuccess;
    }
    context.out << applicationsTable(applications) << applications.size() << " applications, "
                << formatByteCount(totalSize(applications), ByteCountStyle::file) << '\n';
    return exitSuccess;
}

} // namespace

Command appsCommand()
{
    return {
        "apps",
        QStringLiteral("Installed applications (bundles, AppImages, Flatpak applications) with the space each takes"),
        {},
        {},
        run};
}

} // namespace nuvrel::cli
