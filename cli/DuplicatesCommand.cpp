#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/JsonStream.h"
#include "cli/PlanFiles.h"
#include "cli/ProgressBar.h"
#include "scanners/DuplicateScanner.h"

namespace nuvrel::cli {
namespace {

QString caseName(DuplicateMatchType type)
{
    return type == DuplicateMatchType::exact ? QStringLiteral("exact") : QStringLiteral("similarName");
}

int run(CommandContext &context, const ParsedArguments &arguments)
{
    DuplicateFindings findings;
    {
        // The scanner reports from its threads one call at a time, while this
        // thread waits for it: the bar is never drawn from two places at once.
        ProgressBar bar(context.err);
        findings = DuplicateScanner(context.services).scan([&bar](double progress) {
            bar.update(progress, QStringLiteral("Looking for duplicates"));
        });
    }

    // Groups become findings one at a time, as they are printed; a group
    // that the exclusions leave with one copy is not shown.
    const QList<QByteArray> excluded = excludedPaths(context);
    const auto shownGroup = [&findings, &excluded](qsizetype i) -> std::optional<DuplicateGroup> {
        const QList<DuplicateGroup> kept = ExclusionList::without(QList<DuplicateGroup>{findings.group(i)}, excluded);
        return kept.isEmpty() ? std::nullopt : std::optional(kept.first());
    };
    if (const std::optional<QByteArray> planFile = arguments.value("--plan-out")) {
        QList<DuplicateGroup> groups;
        for (qsizetype i = 0; i < findings.groupCount(); ++i) {
            if (std::optional<DuplicateGroup> group = shownGroup(i))
                groups.append(std::move(*group));
        }
        return writePlanFile(context, duplicatesPlan(groups), *planFile);
    }
    if (context.json) {
        JsonStream json(context.out);
        json.beginArray();
        for (qsizetype i = 0; i < findings.groupCount(); ++i) {
            const std::optional<DuplicateGroup> shown = shownGroup(i);
            if (!shown)
                continue;
            const DuplicateGroup &group = *shown;
            json.beginObject();
            json.key(QLatin1StringView("id"));
            json.value(group.id);
            json.key(QLatin1StringView("items"));
            writeFindings(json, group.items);
            json.key(QLatin1StringView("matchType"));
            json.value(caseName(group.matchType));
            json.key(QLatin1StringView("wastedSpace"));
            json.value(group.wastedSpace());
            json.end();
        }
        json.end();
        return exitSuccess;
    }

    qint64 wasted = 0;
    qsizetype shownCount = 0;
    for (qsizetype i = 0; i < findings.groupCount(); ++i) {
        const std::optional<DuplicateGroup> shown = shownGroup(i);
        if (!shown)
            continue;
        const DuplicateGroup &group = *shown;
        ++shownCount;
        wasted += group.wastedSpace();
        context.out << rawValue(group.matchType) << ", " << group.items.size() << " files, "
                    << formatByteCount(group.wastedSpace(), ByteCountStyle::file) << " wasted (" << group.id << ")\n"
                    << findingsTable(group.items) << '\n';
    }
    context.out << shownCount << " groups, " << formatByteCount(wasted, ByteCountStyle::file) << " wasted\n";
    return exitSuccess;
}

} // namespace

Command duplicatesCommand()
{
    return {"duplicates",
            QStringLiteral("Copies among the personal folders: identical content, or names that differ by a copy "
                           "marker"),
            {planOutOption()},
            {},
            run};
}

} // namespace nuvrel::cli
