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

// The recorded sessions, oldest first; empty when the journal cannot be read.
QList<JournalSession> load(const Locations &locations);

// The journal item for what an entry's run did: what was trashed (with
// where it went) or deleted; nothing for any other outcome.
std::optional<JournalItem> itemFor(const PlanOutcome &outcome);

std::optional<QList<JournalSession>> fromJson(const QByteArray &json);

// "Nothing was removed: the Recently Removed journal cannot be written (…)"
QString unwritableMessage(const QString &error);

} // namespace RemovalJournal

// One clean or move as it is recorded: the session is written before the
// first item goes, and each item as soon as it went.
class RecordedRemoval
{
public:
    RecordedRemoval(const Locations &locations, const QString &source, const QDateTime &time);
    ~RecordedRemoval();
    RecordedRemoval(const RecordedRemoval &) = delete;
    RecordedRemoval &operator=(const RecordedRemoval &) = delete;

    // False when the journal cannot be written: then nothing may be removed.
    bool isOpen() const { return m_sessionId.has_value(); }
    QString error() const { return m_store->error(); }

    // Records the outcome when it removed anything; false when that could
    // not be written (executePlan then stops).
    bool record(const PlanOutcome &outcome);
    PlanOutcomeSink sink();

private:
    std::unique_ptr<JournalStore> m_store;
    std::optional<QString> m_sessionId;
};

} // namespace nuvrel
