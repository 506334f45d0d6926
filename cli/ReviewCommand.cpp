#include "app/IgnoreList.h"
#include "app/PathText.h"
#include "app/SystemReview.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/ProgressBar.h"
#include "cli/TextTable.h"
#include "platform/AtomicFile.h"
#include "platform/FileInfo.h"
#include "scanners/SecurityScanner.h"

#include <QJsonDocument>

namespace nuvrel::cli {
namespace {

QString sectionsText(const QList<CleanableItem> &findings)
{
    using Align = TextTable::Align;
    QString text;
    for (Category category : securityCategories()) {
        TextTable table(
            {QStringLiteral("Level"), QStringLiteral("Name"), QStringLiteral("Detail"), QStringLiteral("Path")},
            {Align::left, Align::left, Align::left, Align::left});
        int count = 0;
        for (const CleanableItem &item : findings) {
            if (item.category != category)
                continue;
            table.addRow({rawValue(item.safetyLevel), item.name, item.detail, pathText(item.path)});
            ++count;
        }
        if (count > 0)
            text += QStringLiteral("\n%1 (%2)\n").arg(rawValue(category)).arg(count) + table.render();
    }
    return text;
}

int run(CommandContext &context, const ParsedArguments &arguments)
{
    const std::optional<QByteArray> reportPath = arguments.value("--report");
    if (reportPath && reportPath->isEmpty())
        throw UsageError(QStringLiteral("--report needs a file name"));

    const PreferencesStore &preferences = *context.services.preferences;
    const QSet<QByteArray> ignored = IgnoreList::paths(preferences);
    QList<CleanableItem> findings;
    {
        ProgressBar bar(context.err);
        // On this thread, so the scanner calls the progress directly.
        findings = SecurityScanner(context.services).scan(ignored, [&bar](double progress) {
            bar.update(progress, protectionStageLabel(progress));
        });
    }
    findings = withoutExcluded(findings, context);
    const QString message = protectionSummaryMessage(findings);

    if (reportPath) {
        const QString report = systemReviewReportText(findings, ignored.size(), context.services.clock->now());
        if (!writeFileAtomically(*reportPath, report.toUtf8())) {
            context.err << "nuvrel-cli review: cannot write the report to " << displayName(*reportPath) << '\n';
            return exitFailure;
        }
    }

    if (context.json) {
        QJsonObject object;
        object.insert(QStringLiteral("message"), message);
        object.insert(QStringLiteral("ignored"), ignored.size());
        object.insert(QStringLiteral("findings"), findingsToJson(findings));
        if (reportPath)
            insertPath(object, QStringLiteral("report"), *reportPath);
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }
    context.out << message << '\n' << sectionsText(findings);
    if (!ignored.isEmpty())
        context.out << '\n' << ignored.size() << " ignored path(s) left out.\n";
    if (reportPath)
        context.out << "\nReport written to " << displayName(*reportPath) << '\n';
    return exitSuccess;
}

} // namespace

Command reviewCommand()
{
    return {"review",
            QStringLiteral("The security review: launch agents, app signatures, browser extensions, malware "
                           "definitions and quarantine flags, without the ignored paths"),
            {{"--report", "FILE", QStringLiteral("also write the System Review Report to FILE")}},
            {},
            run};
}

} // namespace nuvrel::cli
