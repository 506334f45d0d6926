#include "app/DiskAnalyzer.h"
#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/Findings.h"
#include "cli/TextTable.h"
#include "platform/FileInfo.h"

#include <QJsonDocument>
#include <QLocale>

namespace nuvrel::cli {
namespace {

int run(CommandContext &context, const ParsedArguments &)
{
    const QByteArray &home = context.services.locations.home;
    const auto [total, available] = DiskAnalyzer(context.services.locations).getDiskSpace();
    // The analyser reports a failed volume query as (0, 0); a volume with no
    // capacity at all is no answer either.
    if (total <= 0) {
        context.err << "nuvrel-cli disk: cannot read the volume that holds " << terminalPath(home) << '\n';
        return exitFailure;
    }

    if (context.json) {
        QJsonObject object;
        insertPath(object, QStringLiteral("home"), home);
        object.insert(QStringLiteral("total"), total);
        object.insert(QStringLiteral("available"), available);
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }

    using Align = TextTable::Align;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    TextTable table({QString(), QStringLiteral("Size"), QStringLiteral("Bytes")},
                    {Align::left, Align::right, Align::right});
    table.addRow({QStringLiteral("Total"), formatByteCount(total, ByteCountStyle::file), english.toString(total)});
    table.addRow(
        {QStringLiteral("Available"), formatByteCount(available, ByteCountStyle::file), english.toString(available)});
    context.out << "Volume holding " << terminalPath(home) << "\n\n" << table.render();
    return exitSuccess;
}

} // namespace

Command diskCommand()
{
    return {"disk", QStringLiteral("Total and available space of the volume holding the home folder"), {}, {}, run};
}

} // namespace nuvrel::cli
