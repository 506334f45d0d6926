#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct sqlite3;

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
    // A Put Back began and may have been cut off: the item is back unless
    // the Trash still holds it.
    bool puttingBack = false;
    // Written just before it went and not yet completed: the process was
    // cut off, or is still at it. Listed only once it is seen gone (in the
    // Trash under trashName, or no longer at path).
    bool pending = false;
    qint64 record = 0; // its row in the journal; 0 before it is written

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

// The Recently Removed journal: an SQLite database (write-ahead log) that
// every clean, move and Put Back writes one item at a time, each in a
// transaction of its own, so that several processes at once, a kill at any
// moment and any length of history keep every record. It keeps the newest
// kMaxSessions sessions that recorded anything; older ones are dropped whole.
//
// A link or anything but a regular file where the database (or its log)
// belongs is set aside, never written through; a damaged database is set
// aside as NAME.damaged-TIME and a new one started. A journal that cannot
// be opened says why in error(), and then nothing may be removed.
class JournalStore
{
public:
    static constexpr const char *kFileName = "recently-removed.sqlite";
    static constexpr int kMaxSessions = 50;

    // The database in folder, which is made when missing.
    explicit JournalStore(const QByteArray &folder);
    ~JournalStore();
    JournalStore(const JournalStore &) = delete;
    JournalStore &operator=(const JournalStore &) = delete;

    bool isUsable() const { return m_db != nullptr; }
    // Why the journal cannot be used, or why the last write failed.
    QString error() const { return m_error; }
    QByteArray path() const { return m_path; }

    // Writes the session's heading (its items are added one by one) and
    // drops sessions older than the newest kMaxSessions; the session's id,
    // new, or nothing when it could not be written.
    std::optional<QString> beginSession(const QDateTime &time, const QString &source);
    // Adds an item to the session begun, at once; its row, or 0 when it
    // could not be written.
    qint64 add(const JournalItem &item);
    // What a pending item turned out to be, once it went: no longer pending.
    bool complete(qint64 record, const JournalItem &item);
    // Forgets a pending item that did not go.
    bool withdraw(qint64 record);
    // Forgets the session begun when it recorded nothing.
    void endSession();

    // The sessions that recorded anything, oldest first, items in the order
    // they were recorded.
    QList<JournalSession> sessions();

    // Put Back's two steps for one item: begun (before it moves) and done
    // (once it is back, or undone when it stayed in the Trash).
    bool markPuttingBack(qint64 record);
    bool markPutBack(qint64 record, bool back);

    // Adds sessions recorded elsewhere, once for each marker: a second call
    // with the same marker (another process importing the same file)
    // changes nothing and still succeeds.
    bool importOnce(const QList<JournalSession> &sessions, const QByteArray &marker);

private:
    class Statement;

    void open();
    bool prepareSchema();
    bool step(Statement &statement, bool *hasRow = nullptr);
    bool setPutBackMark(qint64 record, int mark);
    bool execute(const char *sql);
    void fail(int code);
    qint64 insertSession(const QString &id, const QDateTime &time, const QString &source);
    bool insertItem(qint64 session, const JournalItem &item);
    static void bindWhereItWent(Statement &statement, const JournalItem &item);

    sqlite3 *m_db = nullptr;
    QByteArray m_path;
    QString m_error;
    bool m_corrupt = false;
    qint64 m_session = 0; // the row of the session begun
};

} // namespace nuvrel
