#include "app/SystemReview.h"
#include "app/model/PlatformWords.h"

#include "app/PathText.h"
#include "app/ReviewBaseline.h"
#include "platform/DateText.h"

#include <algorithm>

namespace nuvrel {
namespace {

qsizetype countAt(const QList<CleanableItem> &findings, SafetyLevel level)
{
    return std::count_if(findings.cbegin(), findings.cend(),
                         [level](const CleanableItem &item) { return item.safetyLevel == level; });
}

QString line(const QString &text)
{
    return text + QLatin1Char('\n');
}

QString rule(QChar character, int length)
{
    return line(QString(length, character));
}

// After the findings: what changed since the last review, then what it
// found that this one no longer does.
QString changesText(const QList<CleanableItem> &findings, const ReviewComparison &comparison)
{
    QString text = line(QStringLiteral("Since Last Review")) + rule(QLatin1Char('-'), 30);
    if (comparison.isFirstReview())
        return text + line(QStringLiteral("  ") + comparison.firstReviewNote()) + line({});
    for (ReviewChange change : {ReviewChange::added, ReviewChange::changed}) {
        const qsizetype count = std::count_if(findings.cbegin(), findings.cend(), [&](const CleanableItem &item) {
            return comparison.changeOf(item.path) == change;
        });
        text += line(QStringLiteral("  ") + comparison.markText(change) + QStringLiteral(": ")
                     + QString::number(count));
    }
    text += line(QStringLiteral("  ") + comparison.removedHeading() + QStringLiteral(": ")
                 + QString::number(comparison.removed().size()));
    text += line({});
    if (comparison.removed().isEmpty())
        return text;
    text += line(comparison.removedHeading() + QStringLiteral(" (") + QString::number(comparison.removed().size())
                 + QLatin1Char(')'));
    text += rule(QLatin1Char('-'), 30);
    for (const ReviewedEntry &entry : comparison.removed()) {
        text += line(QStringLiteral("  ") + singleLine(entry.name));
        text += line(QStringLiteral("    Path: ") + pathText(entry.path));
    }
    return text + line({});
}

} // namespace

const QList<Category> &securityCategories()
{
    static const QList<Category> categories{
        Category::launchAgent,     Category::unsignedApp,   Category::browserExtension, Category::xprotect,
        Category::quarantine,      Category::scheduledJob,  Category::shellStartup,     Category::sessionStartup,
        Category::nativeMessaging, Category::dynamicLinker, Category::access,           Category::systemHook,
        Category::developerTool};
    return categories;
}

QString protectionStageLabel(double progress)
{
    if (progress < 0.3)
        return PlatformWords::text(QStringLiteral("Checking Launch Agents..."));
    if (progress < 0.55)
        return PlatformWords::text(QStringLiteral("Verifying App Signatures..."));
    if (progress < 0.7)
        return QStringLiteral("Scanning Browser Extensions...");
    if (progress < 0.85)
        return PlatformWords::text(QStringLiteral("Checking XProtect Status..."));
    return PlatformWords::text(QStringLiteral("Auditing Quarantine Flags..."));
}

bool isInformation(const CleanableItem &finding)
{
    return finding.safetyLevel == SafetyLevel::safe;
}

QString reviewLevelText(const CleanableItem &finding)
{
    return isInformation(finding) ? QStringLiteral("Information") : rawValue(finding.safetyLevel);
}

QString protectionSummaryMessage(const QList<CleanableItem> &findings)
{
    const qsizetype high = countAt(findings, SafetyLevel::caution);
    const qsizetype review = countAt(findings, SafetyLevel::moderate);
    if (high == 0 && review == 0)
        return QStringLiteral("No security issues detected.");
    QStringList parts;
    if (high > 0)
        parts.append(QString::number(high) + QStringLiteral(" high priority"));
    if (review > 0)
        parts.append(QString::number(review) + QStringLiteral(" to review"));
    return QStringLiteral("Found ") + parts.join(QStringLiteral(" and ")) + QLatin1Char('.');
}

QString systemReviewReportText(const QList<CleanableItem> &findings, qsizetype ignoredCount, const QDateTime &generated,
                               const ReviewComparison *comparison)
{
    QString text;
    text += line(QStringLiteral("Nuvrel System Review Report"));
    text += line(QStringLiteral("Generated: ") + longDateText(generated.date()) + QLatin1Char(' ')
                 + shortTimeText(generated.time()));
    text += rule(QLatin1Char('='), 50);
    text += line({});
    text += line(QStringLiteral("Summary"));
    text += rule(QLatin1Char('-'), 30);
    const qsizetype information = std::count_if(findings.cbegin(), findings.cend(), isInformation);
    text += line(QStringLiteral("Total findings: ") + QString::number(findings.size() - information));
    text += line(QStringLiteral("  High priority: ") + QString::number(countAt(findings, SafetyLevel::caution)));
    text += line(QStringLiteral("  Review recommended: ") + QString::number(countAt(findings, SafetyLevel::moderate)));
    text += line(QStringLiteral("  For information: ") + QString::number(information));
    text += line(QStringLiteral("  Ignored: ") + QString::number(ignoredCount));
    text += line({});

    for (Category category : securityCategories()) {
        QList<CleanableItem> section;
        std::copy_if(findings.cbegin(), findings.cend(), std::back_inserter(section),
                     [category](const CleanableItem &item) { return item.category == category; });
        if (section.isEmpty())
            continue;
        text += line(rawValue(category) + QStringLiteral(" (") + QString::number(section.size()) + QLatin1Char(')'));
        text += rule(QLatin1Char('-'), 30);
        for (const CleanableItem &item : section) {
            text += line(QStringLiteral("  [") + reviewLevelText(item) + QStringLiteral("] ") + singleLine(item.name));
            text += line(QStringLiteral("    ") + singleLine(item.detail));
            if (!item.path.isEmpty())
                text += line(QStringLiteral("    Path: ") + pathText(item.path));
            if (const QString mark = comparison ? comparison->markOf(item.path) : QString(); !mark.isEmpty())
                text += line(QStringLiteral("    ") + mark);
        }
        text += line({});
    }
    if (comparison)
        text += changesText(findings, *comparison);
    return text;
}

} // namespace nuvrel
