#include "app/DuplicatePlan.h"
#include "app/ReferenceFolders.h"
#include "app/model/ByteCount.h"
#include "cli/TextTable.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/JsonStream.h"
#include "cli/PlanFiles.h"
#include "cli/ProgressBar.h"
#include "platform/FileInfo.h"
#include "scanners/DuplicateScanner.h"

#include <QDir>
#include <QFile>

namespace nuvrel::cli {
namespace {

QString caseName(DuplicateMatchType type)
{
    return type == DuplicateMatchType::exact ? QStringLiteral("exact") : QStringLiteral("similarName");
}

// The settings' reference folders and those of --reference.
QList<QByteArray> referenceFolders(const CommandContext &context, const ParsedArguments &arguments)
{
    QList<QByteArray> folders = context.services.preferences ? ReferenceFolders::paths(*context.services.preferences)
                                                             : QList<QByteArray>();
    for (QByteArray folder : arguments.values("--reference")) {
        if (folder.isEmpty() || !isDirectoryPath(folder))
            throw UsageError(QStringLiteral("--reference: no such folder: ") + terminalPath(folder));
        if (!folder.startsWith('/'))
            folder = QFile::encodeName(QDir::currentPath()) + '/' + folder;
        while (folder.size() > 1 && folder.endsWith('/'))
            folder.chop(1);
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return ReferenceFolders::withRealPaths(folders);
}

// The rules of --keep and --keep-folder; Keep Largest without them.
KeepRules keepRules(const ParsedArguments &arguments)
{
    const std::optional<QByteArray> list = arguments.value("--keep");
    const std::optional<QByteArray> folder = arguments.folder("--keep-folder");
    if ((list || folder) && !arguments.isSet("--plan-out"))
        throw UsageError(QStringLiteral("--keep and --keep-folder go with --plan-out"));
    if (!list) {
        if (folder)
            throw UsageError(QStringLiteral("--keep-folder goes with the rule inside-folder of --keep"));
        return KeepRules::keepLargest();
    }
    QString error;
    const std::optional<QList<KeepRule>> order = KeepRules::parseList(QString::fromUtf8(*list), error);
    if (!order)
        throw UsageError(QStringLiteral("--keep: ") + error);
    if (order->contains(KeepRule::insideFolder) != folder.has_value())
        throw UsageError(QStringLiteral("the rule inside-folder of --keep and --keep-folder DIR go together"));
    QByteArray chosen = folder.value_or(QByteArray());
    if (folder && !chosen.startsWith('/'))
        chosen = QFile::encodeName(QDir::currentPath()) + '/' + chosen;
    return KeepRules{*order, chosen};
}

qsizetype referenceCopies(const DuplicateGroup &group, const QList<QByteArray> &references)
{
    return std::count_if(group.items.cbegin(), group.items.cend(), [&references](const CleanableItem &item) {
        return ReferenceFolders::holds(references, item.path);
    });
}

int run(CommandContext &context, const ParsedArguments &arguments)
{
    const QList<QByteArray> references = referenceFolders(context, arguments);
    const KeepRules rules = keepRules(arguments);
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
    // that the exclusions leave with one copy, or made only of copies in
    // reference folders, is not shown.
    const QList<QByteArray> excluded = excludedPaths(context);
    const auto shownGroup = [&](qsizetype i) -> std::optional<DuplicateGroup> {
        const QList<DuplicateGroup> kept = ReferenceFolders::shown(
            ExclusionList::without(QList<DuplicateGroup>{findings.group(i)}, excluded), references);
        return kept.isEmpty() ? std::nullopt : std::optional(kept.first());
    };
    if (const std::optional<QByteArray> planFile = arguments.value("--plan-out")) {
        // Only copies of identical content go.
        QList<DuplicateGroup> groups;
        for (qsizetype i = 0; i < findings.groupCount(); ++i) {
            std::optional<DuplicateGroup> group = shownGroup(i);
            if (!group || group->matchType != DuplicateMatchType::exact)
                continue;
            selectByRules(*group, rules, references);
            groups.append(std::move(*group));
        }
        return writePlanFile(context, duplicatesPlan(groups, rules, references), *planFile);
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
            json.value(ReferenceFolders::recoverableSpace(group, references));
            json.key(QLatin1StringView("referenceCopies"));
            json.value(qint64(referenceCopies(group, references)));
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
        const qint64 recoverable = ReferenceFolders::recoverableSpace(group, references);
        wasted += recoverable;
        context.out << matchLabel(group.matchType) << ", " << group.items.size() << " files";
        if (group.matchType == DuplicateMatchType::exact)
            context.out << ", " << formatByteCount(recoverable, ByteCountStyle::file) << " wasted";
        if (const qsizetype kept = referenceCopies(group, references))
            context.out << ", " << kept << " in reference folders";
        context.out << " (" << group.id << ")\n" << findingsTable(group.items) << '\n';
    }
    context.out << shownCount << " groups, " << formatByteCount(wasted, ByteCountStyle::file) << " wasted\n";
    return exitSuccess;
}

} // namespace

Command duplicatesCommand()
{
    return {"duplicates",
            QStringLiteral("Copies among the personal folders: identical content, or a file beside the one whose "
                           "name it carries with a copy marker (contents differ)"),
            {planOutOption(),
             {"--reference", "DIR",
              QStringLiteral("a folder whose copies are never moved (a backup, an archive), besides the settings' "
                             "reference folders; may be given more than once"),
              true},
             {"--keep", "RULES",
              QStringLiteral("with --plan-out: which copy of each group stays, by the first of these rules that "
                             "tells the copies apart: newest, oldest, shortest-path, deepest-path, largest, "
                             "no-copy-marker, inside-folder; ties by path (default: largest,no-copy-marker,"
                             "shortest-path)")},
             {"--keep-folder", "DIR", QStringLiteral("the folder of the rule inside-folder")}},
            {},
            run};
}

} // namespace nuvrel::cli
