#pragma once

#include "app/model/CleanableItem.h"

#include <QJsonObject>
#include <QList>
#include <optional>

namespace nuvrel {

// What a clean or a move will do, item by item, written before anything is
// touched: the window and the command-line tool both execute one, so the
// preview is exactly what happens.
struct PlanEntry
{
    enum class Action { remove, trash };

    Action action = Action::trash;
    QByteArray path;
    QByteArray scanRoot; // removal never leaves it
    FileIdentity identity; // what the scan saw at path
    qint64 size = 0;
    QString name;
    // A duplicate's copy that stays: it must still be there, another file,
    // unchanged, when this entry goes.
    std::optional<QByteArray> keptCopy;
    std::optional<FileIdentity> keptCopyIdentity;
    // The id of a duplicate's group: of the entries that share it, at least
    // one copy must stay. Empty outside duplicates.
    QString group;
    // An application's cache goes only while the application does not use
    // it: checked again just before removal.
    std::optional<InUseCheck> inUse;

    friend bool operator==(const PlanEntry &, const PlanEntry &) = default;
};

struct RemovalPlan
{
    // Version 2 adds each duplicate's group and the reference folders; a
    // plan of version 1 is still read.
    static constexpr int kVersion = 2;
    QList<PlanEntry> entries;
    // Folders nothing of the plan may touch: those in force when it was
    // written, and those in force when it runs.
    QList<QByteArray> referenceFolders;

    qint64 totalSize() const;
    friend bool operator==(const RemovalPlan &, const RemovalPlan &) = default;
};

// "delete" or "trash", as plans spell them.
QString actionName(PlanEntry::Action action);

// The entry for a finding; nothing for a finding that carries no identity,
// since an item that cannot be recognised again is never acted on, and for
// a finding made of parts, which is never removed as a whole.
std::optional<PlanEntry> planEntryFor(const CleanableItem &item, PlanEntry::Action action);
// The entries for a finding: one per part of a finding made of parts, else
// the one of planEntryFor, if any.
QList<PlanEntry> planEntriesFor(const CleanableItem &item, PlanEntry::Action action);

// A plan as versioned JSON, paths byte-exact ("path", plus "pathBytes" in
// base64 when the path is not UTF-8).
QJsonObject planToJson(const RemovalPlan &plan);
// The plan a JSON document describes, or a message saying what is wrong
// with it: a plan with any doubtful entry is refused whole.
std::optional<RemovalPlan> planFromJson(const QByteArray &json, QString &error);

} // namespace nuvrel
