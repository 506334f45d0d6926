#pragma once

#include "app/PlanExecutor.h"
#include "platform/JournalStore.h"
#include "platform/Locations.h"

#include <memory>

namespace nuvrel {

// The journal of recent cleans and moves (JournalStore.h), in
// dataHome/Nuvrel/recently-removed.sqlite.
namespace RemovalJournal {

constexpr int kMaxSessions = JournalStore::kMaxSessions;

QByteArray folder(const Locations &locations);
// The journal of earlier versions, a JSON file in the same folder: its
// sessions are taken over once, then it is kept as "<file>.imported".
QByteArray legacyFilePath(const Locations &locations);

// The journal, open for reading and writing, with a legacy journal taken
// over; isUsable() is false (error() says why) when it cannot be written.
std::unique_ptr<JournalStore> open(const Locations &locations);

// The recorded sessions, oldest first; empty when the journal cannot be
// read. Nothing is made when there is no journal yet.
QList<JournalSession> load(const Locations &locations);

// The journal item for what an entry's run did: what was trashed (with
// where it went) or deleted; nothing for any other outcome.
std::optional<JournalItem> itemFor(const PlanOutcome &outcome);

std::optional<QList<JournalSession>> fromJson(const QByteArray &json);

// "Nothing was removed: the Recently Removed journal cannot be written (…)"
QString unwritableMessage(const QString &error);

} // namespace RemovalJournal

// One clean or move as it is recorded: the session is written before the
// first item goes (when the first item is about to go, unless open() was
// called earlier), and each item just before it goes, completed as soon as
// it went. A run that removes nothing leaves the journal as it was.
class RecordedRemoval : public PlanRecorder
{
public:
    RecordedRemoval(const Locations &locations, const QString &source, const QDateTime &time);
    ~RecordedRemoval() override;
    RecordedRemoval(const RecordedRemoval &) = delete;
    RecordedRemoval &operator=(const RecordedRemoval &) = delete;

    // Opens the journal and begins the session, once; false (error() says
    // why) when the journal cannot be written: then nothing may be removed.
    bool open();
    // Why the journal could not be opened or written; empty while it could.
    QString error() const { return m_store ? m_store->error() : QString(); }

    bool ready() override { return open(); }
    bool removing(const PlanEntry &entry, const QByteArray &trashFolder, const QByteArray &trashName) override;
    // Completes the item written by removing() when the entry went, and
    // forgets it otherwise; false when that could not be written.
    bool record(const PlanOutcome &outcome) override;

private:
    Locations m_locations;
    QString m_source;
    QDateTime m_time;
    std::unique_ptr<JournalStore> m_store;
    std::optional<QString> m_sessionId;
    qint64 m_pending = 0; // the row of the entry going
};

} // namespace nuvrel
