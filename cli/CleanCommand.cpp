#include "app/model/ByteCount.h"
#include "app/model/PreferenceKeys.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/PlanFiles.h"
#include "cli/TextTable.h"
#include "platform/FileInfo.h"
#include "scanners/CacheScanner.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QSet>
#include <algorithm>

namespace nuvrel::cli {
namespace {

// "cache,logs" → those categories; a UsageError for an unknown name.
QSet<Category> parseCategories(const QByteArray &list)
{
    QSet<Category> categories;
    for (const QByteArray &name : list.split(',')) {
        const std::optional<Category> category = categoryFromCaseName(QString::fromUtf8(name.trimmed()));
        if (!category)
            throw UsageError(QStringLiteral("--category: unknown category \"%1\"").arg(QString::fromUtf8(name)));
        categories.insert(*category);
    }
    return categories;
}

QList<CleanableItem> chosenItems(const QList<CleanableItem> &found, const std::optional<QByteArray> &categoryList)
{
    const QSet<Category> categories = categoryList ? parseCategories(*categoryList) : QSet<Category>();
    QList<CleanableItem> chosen;
    for (const CleanableItem &item : found) {
        if (categoryList ? categories.contains(item.category) : item.isSelected)
            chosen.append(item);
    }
    return chosen;
}

// Junk is regenerable: every chosen finding is deleted outright, as
// Cleanup does, unless the setting sends junk to the Trash too.
RemovalPlan junkPlan(const QList<CleanableItem> &chosen, bool toTrash)
{
    RemovalPlan plan;
    const PlanEntry::Action action = toTrash ? PlanEntry::Action::trash : PlanEntry::Action::remove;
    for (const CleanableItem &item : chosen)
        plan.entries += planEntriesFor(item, item.emptiesTrash ? PlanEntry::Action::remove : action);
    return plan;
}

int run(CommandContext &context, const ParsedArguments &arguments)
{
    const QList<CleanableItem> chosen = chosenItems(withoutExcluded(CacheScanner(context.services).scanJunk(), context),
                                                    arguments.value("--category"));
    const bool toTrash = context.services.preferences
        && context.services.preferences->boolValue(PreferenceKeys::junkToTrash);
    const RemovalPlan plan = junkPlan(chosen, toTrash);
    if (const std::optional<QByteArray> planFile = arguments.value("--plan-out"))
        return writePlanFile(context, plan, *planFile);
    const QString total = formatByteCount(plan.totalSize(), ByteCountStyle::file);

    if (!arguments.isSet("--yes")) {
        if (context.json) {
            QJsonObject object;
            object.insert(QStringLiteral("wouldDelete"), findingsToJson(chosen));
            object.insert(QStringLiteral("totalSize"), plan.totalSize());
            context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
            return exitSuccess;
        }
        context.out << findingsTable(chosen) << '\n'
                    << (toTrash ? "Would move " : "Would delete ") << plan.entries.size() << " items totaling " << total
                    << (toTrash ? " to the Trash" : " permanently") << ". Run again with --yes to "
                    << (toTrash ? "move them.\n" : "delete them.\n");
        return exitSuccess;
    }

    // The same executor as "apply" and the window: each item is checked
    // again just before it goes. Freed counts what was really unlinked,
    // also from an item that could only be emptied in part.
    bool stop = false;
    const std::optional<PlanReport> run = runRecordedPlan(context, plan, QStringLiteral("nuvrel-cli clean"), stop);
    if (!run)
        return exitFailure;
    const PlanReport &report = *run;
    QList<CleanableItem> removed;
    QList<const PlanOutcome *> problems;
    for (const PlanOutcome &outcome : report.outcomes) {
        if (outcome.kind == PlanOutcome::Kind::removed || outcome.kind == PlanOutcome::Kind::trashed
            || outcome.kind == PlanOutcome::Kind::gone) {
            const auto item = std::find_if(chosen.begin(), chosen.end(), [&](const CleanableItem &i) {
                return i.parts.isEmpty() ? i.path == outcome.entry.path
                                         : std::any_of(i.parts.begin(), i.parts.end(), [&](const FindingPart &part) {
                                               return part.path == outcome.entry.path;
                                           });
            });
            if (item != chosen.end() && !removed.contains(*item))
                removed.append(*item);
        } else {
            problems.append(&outcome);
        }
    }

    if (context.json) {
        QJsonArray failed;
        for (const PlanOutcome *problem : problems) {
            QJsonObject object;
            insertPath(object, QStringLiteral("path"), problem->entry.path);
            object.insert(QStringLiteral("outcome"), outcomeName(problem->kind));
            object.insert(QStringLiteral("error"), problem->reason);
            failed.append(object);
        }
        QJsonObject object;
        object.insert(QStringLiteral("deleted"), findingsToJson(removed));
        object.insert(QStringLiteral("freed"), report.released());
        object.insert(QStringLiteral("failed"), failed);
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
    } else {
        context.out << "Freed " << formatByteCount(report.released(), ByteCountStyle::file) << " ("
                    << plan.entries.size() - problems.size() - report.notStarted.size() << " of " << plan.entries.size()
                    << " items)\n";
        for (const PlanOutcome *problem : problems) {
            context.out << (problem->kind == PlanOutcome::Kind::skipped ? "Skipped: " : "Failed: ")
                        << terminalText(QByteArrayView(problem->entry.path)) << ": " << problem->reason << '\n';
        }
    }
    if (stop) {
        context.err << "nuvrel-cli clean: stopped; " << report.notStarted.size()
                    << " items not started, left untouched\n";
        return exitStopped;
    }
    return report.succeeded() ? exitSuccess : exitFailure;
}

} // namespace

Command cleanCommand()
{
    return {"clean",
            QStringLiteral("Deletes junk permanently: the findings of the given categories, or those ticked by "
                           "default; without --yes only lists them"),
            {{"--category", "NAME,...",
              QStringLiteral("junk categories by case name (cache, logs, temp, developerCache, …)")},
             {"--yes", "", QStringLiteral("really delete; without it nothing is changed")},
             planOutOption()},
            {},
            run};
}

} // namespace nuvrel::cli
