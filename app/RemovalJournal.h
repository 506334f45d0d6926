#pragma once

#include "app/PlanExecutor.h"
#include "platform/Locations.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace nuvrel {

// One item of a recorded clean or move.
struct JournalItem
{
    QByteArray path; // where it was, byte-exact
    bool trashed = false; // false: deleted permanently, not restorable
    qint64 size = 0;
    QByteArray trashFolder; // the Trash it went to (trashed items only)
    QByteArray trashName; // its name in that Trash's files/ folder
    bool putBack = false; // returned to path by Put Back

    friend bool operator==(const JournalItem &, const JournalItem &) = default;
};

// One clean or move: what it removed and where the trashed items went.
struct JournalSession
{
    QString id;
    QDateTime time;
    QString source; // "Smart Care", "Cleanup", "Large Files", "nuvrel-cli clean", …
    QList<JournalItem> items;

    qint64 totalSize() const;
    friend bool operator==(const JournalSession &, const JournalSession &) = default;
};

// The journal of recent cleans and moves, newest last, in
// dataHome/Nuvrel/recently-removed.json. It keeps the last kMaxSessions.
namespace RemovalJournal {

constexpr int kMaxSessions = 50;

QByteArray filePath(const Locations &locations);

// The session a run of a plan makes: what was trashed (with where it went)
// and what was deleted; nothing else. Its id is new.
JournalSession sessionFor(const PlanReport &report, const QString &source, const QDateTime &time);

// The recorded sessions. A missing journal is empty; a damaged or oversized
// one is set aside as "<file>.damaged-<time>" and reads as empty.
QList<JournalSession> load(const Locations &locations);
// Writes the sessions in one step, keeping only the newest kMaxSessions.
bool save(const Locations &locations, QList<JournalSession> sessions);
// Adds a session that removed anything; false when it could not be written.
bool record(const Locations &locations, const JournalSession &session);

QByteArray toJson(const QList<JournalSession> &sessions);
std::optional<QList<JournalSession>> fromJson(const QByteArray &json);

} // namespace RemovalJournal
} // namespace nuvrel
