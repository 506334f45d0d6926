#pragma once

#include "app/model/CopyMarker.h"
#include "app/model/DuplicateGroup.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <optional>

namespace nuvrel {

// One way to prefer a copy of a group over another.
enum class KeepRule {
    newest, // latest modification time
    oldest, // earliest modification time
    shortestPath, // fewest folder levels, then fewest bytes
    deepestPath, // most folder levels
    largest, // most bytes
    withoutCopyMarker, // a name without "(1)", " copy", " copy 2"…
    insideFolder, // inside the chosen folder
};

// The ordered rules that decide which copy of a duplicate group stays. A
// copy outside the reference folders always comes first, then the rules in
// order; copies the rules cannot tell apart are ordered by path, so the
// choice never depends on the order the scan met the files.
struct KeepRules
{
    QList<KeepRule> order;
    QByteArray folder; // of insideFolder

    // Keep Largest: the largest copy; of equal ones the copy without a copy
    // marker, then the shortest path.
    static KeepRules keepLargest();

    // "newest", "oldest", "shortest-path", "deepest-path", "largest",
    // "no-copy-marker", "inside-folder": as the command line and the
    // settings spell them.
    static QString name(KeepRule rule);
    static std::optional<KeepRule> fromName(QStringView name);
    static QStringList names();
    // The rules of a comma-separated list of names, or nothing with error
    // set (an unknown or repeated name).
    static std::optional<QList<KeepRule>> parseList(const QString &list, QString &error);

    // As stored under "duplicates_keepRules": the names in order, the folder
    // rule written "inside-folder:" + path text. Unknown and repeated
    // entries are dropped on reading.
    QStringList stored() const;
    static KeepRules fromStored(const QStringList &stored);

    friend bool operator==(const KeepRules &, const KeepRules &) = default;
};

// The index of the copy that stays, or -1 for an empty list: one inside a
// reference folder when there is one, chosen by the rules otherwise.
qsizetype keeperIndex(const QList<CleanableItem> &items, const KeepRules &rules,
                      const QList<QByteArray> &referenceFolders);

// Ticks every copy but the one that stays, and never a copy inside a
// reference folder. A similar-name group is left as the user ticked it: its
// files differ, so no rule may pick one for the Trash.
void selectByRules(DuplicateGroup &group, const KeepRules &rules, const QList<QByteArray> &referenceFolders);

} // namespace nuvrel
