#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/PlanFiles.h"
#include "cli/ProgressBar.h"
#include "scanners/DuplicateScanner.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace nuvrel::cli {
namespace {

QString caseName(DuplicateMatchType type)
{
    return type == DuplicateMatchType::exact ? QStringLiteral("exact") : QStringLiteral("similarName");
}

int run(CommandContext &context, const ParsedArguments &arguments)
{
    QList<DuplicateGroup> groups;
    {
        // The scanner reports from its threads one call at a time, while this
        // thread waits for it: the bar is never drawn from two places at once.
        ProgressBar bar(context.err);
        groups = DuplicateScanner(context.services).findDuplicates(
            [&bar](double progress) { bar.update(progress, QStringLiteral("Looking for duplicates")); });
    }
    groups = withoutExcluded(groups, context);

    if (const std::optional<QByteArray> planFile = arguments.value("--plan-out"))
        return writePlanFile(context, duplicatesPlan(groups), *planFile);
    if (context.json) {
        QJsonArray array;
        for (const DuplicateGroup &group : groups) {
            QJsonObject object;
            object.insert(QStringLiteral("id"), group.id);
            object.insert(QStringLiteral("matchType"), caseName(group.matchType));
            object.insert(QStringLiteral("wastedSpace"), group.wastedSpace());
            object.insert(QStringLiteral("items"), findingsToJson(group.items));
            array.append(object);
        }
        context.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }

    qint64 wasted = 0;
    for (const DuplicateGroup &group : groups) {
        wasted += group.wastedSpace();
        context.out << rawValue(group.matchType) << ", " << group.items.size() << " files, "
                    << formatByteCount(group.wastedSpace(), ByteCountStyle::file) << " wasted (" << group.id
                    << ")\n"
                    << findingsTable(group.items) << '\n';
    }
    context.out << groups.size() << " groups, " << formatByteCount(wasted, ByteCountStyle::file) << " wasted\n";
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
