#include "app/IgnoreList.h"
#include "app/PathText.h"
#include "app/ReviewBaseline.h"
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

QString sectionsText(const QList<CleanableItem> &findings, const ReviewComparison &comparison)
{
    using Align = TextTable::Align;
    QString text;
    for (Category category : securityCategories()) {
        TextTable table({QStringLiteral("Level"), QStringLiteral("Name"), QStringLiteral("Detail"),
                         QStringLiteral("Path"), QStringLiteral("Since Last Review")},
                        {Align::left, Align::left, Align::left, Align::left, Align::left});
        int count = 0;
        for (const CleanableItem &item : findings) {
            if (item.category != category)
                continue;
            table.addRow(
                {reviewLevelText(item), item.name, item.detail, pathText(item.path), comparison.markOf(item.path)});
            ++count;
        }
        if (count > 0)
            text += QStringLiteral("\n%1 (%2)\n").arg(rawValue(category)).arg(count) + table.render();
    }
    if (!comparison.removed().isEmpty()) {
        TextTable table({QStringLiteral("Name"), QStringLiteral("Path")}, {Align::left, Align::left});
        for (const ReviewedEntry &entry : comparison.removed())
            table.addRow({entry.name, pathText(entry.path)});
        text += QStringLiteral("\n%1 (%2)\n").arg(comparison.removedHeading()).arg(comparison.removed().size())
            + table.render();
    }
    return text;
}

QString changeName(ReviewChange change)
{
    switch (change) {
    case ReviewChange::added:
        return QStringLiteral("new");
    case ReviewChange::changed:
        return QStringLiteral("changed");
    case ReviewChange::unchanged:
        break;
    }
    return {};
}

// Each finding with its mark: "change" ("new", "changed" or null) and
// "mark", the text the window shows ("New since Mar 5, 2026"; empty when
// unmarked).
QJsonArray markedFindingsToJson(const QList<CleanableItem> &findings, const ReviewComparison &comparison)
{
    QJsonArray array;
    for (const CleanableItem &item : findings) {
        QJsonObject object = findingToJson(item);
        const QString change = changeName(comparison.changeOf(item.path));
        object.insert(QStringLiteral("change"), change.isEmpty() ? QJsonValue() : QJsonValue(change));
        object.insert(QStringLiteral("mark"), comparison.markOf(item.path));
        array.append(object);
    }
    return array;
}

QJsonArray removedToJson(const ReviewComparison &comparison)
{
    QJsonArray array;
    for (const ReviewedEntry &entry : comparison.removed()) {
        QJsonObject object;
        object.insert(QStringLiteral("name"), entry.name);
        insertPath(object, QStringLiteral("path"), entry.path);
        object.insert(QStringLiteral("category"), caseName(entry.category));
        object.insert(QStringLiteral("program"), entry.program);
        object.insert(QStringLiteral("mark"), comparison.removedHeading());
        array.append(object);
    }
    return array;
}

int run(CommandContext &context, const ParsedArguments &arguments)
{
    const std::optional<QByteArray> reportPath = arguments.value("--report");
    if (reportPath && reportPath->isEmpty())
        throw UsageError(QStringLiteral("--report needs a file name"));

    const PreferencesStore &preferences = *context.services.preferences;
    const QSet<QByteArray> ignored = IgnoreList::paths(preferences);
    SecurityScanner::Review review;
    {
        ProgressBar bar(context.err);
        // On this thread, so the scanner calls the progress directly.
        review = SecurityScanner(context.services).review(ignored, [&bar](double progress) {
            bar.update(progress, protectionStageLabel(progress));
        });
    }
    // The review is compared with the last one, window's or tool's, and
    // becomes the one the next is compared with.
    const QDateTime now = context.services.clock->now();
    const QByteArray baselinePath = reviewBaselinePath(preferences);
    const KeptReview kept = compareAndKeepReview(baselinePath, review.entries, now);
    const ReviewComparison &comparison = kept.comparison;
    QList<CleanableItem> findings = withoutExcluded(
        withUnlistedChanges(review.findings, review.entries, comparison, ignored), context);
    const QString message = protectionSummaryMessage(findings);
    if (!kept.kept)
        context.err << "nuvrel-cli review: cannot keep this review for the next one in " << terminalPath(baselinePath)
                    << '\n';
    if (arguments.isSet("--changed")) {
        findings.removeIf([&](const CleanableItem &item) { return !comparison.isNewOrChanged(item.path); });
    }

    if (reportPath) {
        const QString report = systemReviewReportText(findings, ignored.size(), now, &comparison);
        if (!writeFileAtomically(*reportPath, report.toUtf8())) {
            context.err << "nuvrel-cli review: cannot write the report to " << terminalPath(*reportPath) << '\n';
            return exitFailure;
        }
    }

    if (context.json) {
        QJsonObject object;
        object.insert(QStringLiteral("message"), message);
        object.insert(QStringLiteral("ignored"), ignored.size());
        object.insert(QStringLiteral("firstReview"), comparison.isFirstReview());
        object.insert(QStringLiteral("since"),
                      comparison.isFirstReview() ? QJsonValue()
                                                 : QJsonValue(comparison.since().toUTC().toString(Qt::ISODate)));
        if (comparison.isFirstReview())
            object.insert(QStringLiteral("note"), comparison.firstReviewNote());
        object.insert(QStringLiteral("findings"), markedFindingsToJson(findings, comparison));
        object.insert(QStringLiteral("removed"), removedToJson(comparison));
        if (reportPath)
            insertPath(object, QStringLiteral("report"), *reportPath);
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }
    context.out << message << '\n';
    if (comparison.isFirstReview())
        context.out << comparison.firstReviewNote() << '\n';
    context.out << sectionsText(findings, comparison);
    if (!ignored.isEmpty())
        context.out << '\n' << ignored.size() << " ignored path(s) left out.\n";
    if (reportPath)
        context.out << "\nReport written to " << terminalPath(*reportPath) << '\n';
    return exitSuccess;
}

} // namespace

Command reviewCommand()
{
    return {
        "review",
        QStringLiteral(
            "The security review: autostart entries and services, programs not from a package, browser extensions, "
            "malware definitions, downloaded programs and the places where a program can start itself again (scheduled jobs, shell and session start-up, access, system hooks, …), without the ignored paths, each marked when new "
            "or changed since the last review"),
        {{"--report", "FILE", QStringLiteral("also write the System Review Report to FILE")},
         {"--changed", {}, QStringLiteral("show only what is new or changed since the last review")}},
        {},
        run};
}

} // namespace nuvrel::cli
