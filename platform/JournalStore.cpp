#include "platform/JournalStore.h"

#include "platform/DatabasePlace.h"
#include "platform/SetAside.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {
namespace {

constexpr int kSchemaVersion = 2;
// Other processes write one short transaction per item: waiting this long
// for them means something holds the journal for good.
constexpr int kBusyTimeoutMs = 10'000;

const char *const kSchema = R"(
CREATE TABLE sessions(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT UNIQUE NOT NULL,
    time_ms INTEGER NOT NULL,
    source TEXT NOT NULL);
CREATE TABLE items(
    id INTEGER PRIMARY KEY,
    session INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    path BLOB NOT NULL,
    trashed INTEGER NOT NULL,
    size INTEGER NOT NULL,
    trash_folder BLOB,
    trash_name BLOB,
    put_back INTEGER NOT NULL DEFAULT 0,
    pending INTEGER NOT NULL DEFAULT 0);
CREATE INDEX items_of_session ON items(session);
CREATE TABLE imported(marker BLOB PRIMARY KEY) WITHOUT ROWID;
)";

// The first layout lacked the mark of an item written before it went.
const char *const kFromVersion1 = "ALTER TABLE items ADD COLUMN pending INTEGER NOT NULL DEFAULT 0;";

// put_back: not put back, back, or a Put Back begun and perhaps cut off.
enum PutBackMark { notBack = 0, back = 1, begun = 2 };

bool isCorruption(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Whether an item written just before it went did go: a process cut off
// (or still at work) leaves it written but not completed. Once Put Back
// took it in hand it went.
bool wentAway(const JournalItem &item)
{
    if (item.putBack || item.puttingBack)
        return true;
    struct stat st = {};
    if (item.trashed)
        return ::lstat((item.trashFolder + "/files/" + item.trashName).constData(), &st) == 0;
    return ::lstat(item.path.constData(), &st) != 0 && errno == ENOENT;
}

QString newSessionName()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(8);
}

} // namespace

qint64 JournalSession::totalSize() const
{
    qint64 total = 0;
    for (const JournalItem &item : items)
        total += item.size;
    return total;
}

// A prepared statement, finalised when it goes out of scope.
class JournalStore::Statement
{
public:
    Statement(sqlite3 *db, const char *sql) { m_code = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    int prepared() const { return m_code; }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_statement, index, value); }
    void bind(int index, QByteArrayView bytes)
    {
        sqlite3_bind_blob(m_statement, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, const QString &text) { bind(index, QByteArrayView(text.toUtf8())); }
    int step() { return sqlite3_step(m_statement); }
    void reset() { sqlite3_reset(m_statement); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    QByteArray blob(int column) const
    {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArray(data, sqlite3_column_bytes(m_statement, column));
    }
    QString text(int column) const { return QString::fromUtf8(blob(column)); }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_code = SQLITE_OK;
};

JournalStore::JournalStore(const QByteArray &folder) : m_path(folder + '/' + kFileName)
{
    if (!QDir().mkpath(QFile::decodeName(folder))) {
        m_error = QStringLiteral("cannot make the folder %1").arg(QFile::decodeName(folder));
        return;
    }
    open();
    if (m_corrupt) {
        // Kept for the user beside the new one, with its log and index,
        // which a new database must not pick up.
        setFileAside(m_path, QDateTime::currentDateTime());
        for (const char *suffix : {"-wal", "-shm"})
            ::unlink((m_path + suffix).constData());
        open();
    }
}

JournalStore::~JournalStore()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void JournalStore::open()
{
    m_corrupt = false;
    // Nothing is ever written through a link standing in the database's place.
    if (!clearDatabasePlace(m_path)) {
        m_error = QStringLiteral("%1: %2").arg(QFile::decodeName(m_path), errorText(errno));
        return;
    }
    const int code = sqlite3_open_v2(
        m_path.constData(), &m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | noFollowOpenFlags(), nullptr);
    if (code != SQLITE_OK) {
        fail(code);
        return;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (!prepareSchema() && m_db)
        fail(sqlite3_errcode(m_db));
}

bool JournalStore::prepareSchema()
{
    // Switching a new database to the log takes a lock that several
    // processes starting at once contend for; the answer is "wal" only
    // once the log could be set up.
    for (int attempt = 0;; ++attempt) {
        Statement journal(m_db, "PRAGMA journal_mode=WAL");
        if (journal.prepared() != SQLITE_OK) {
            fail(journal.prepared());
            return false;
        }
        const int code = journal.step();
        if (code == SQLITE_ROW && journal.blob(0) == "wal")
            break;
        if ((code & 0xff) != SQLITE_BUSY || attempt == 100) {
            fail(code == SQLITE_ROW ? SQLITE_READONLY : code);
            return false;
        }
        QThread::msleep(50);
    }
    if (!execute("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; BEGIN IMMEDIATE"))
        return false;
    Statement version(m_db, "PRAGMA user_version");
    if (!step(version))
        return false;
    const qint64 found = version.integer(0);
    version.reset();
    if (found == 0) {
        const QByteArray script = kSchema + QByteArray("PRAGMA user_version=") + QByteArray::number(kSchemaVersion);
        if (!execute(script.constData()))
            return false;
    } else if (found == 1) {
        const QByteArray script = kFromVersion1 + QByteArray("PRAGMA user_version=")
            + QByteArray::number(kSchemaVersion);
        if (!execute(script.constData()))
            return false;
    } else if (found != kSchemaVersion) {
        // Written by another version of Nuvrel: kept as it is, and nothing
        // is removed until that version reads it.
        execute("ROLLBACK");
        fail(SQLITE_ERROR);
        m_error = QStringLiteral("%1 was written by another version of Nuvrel").arg(QFile::decodeName(m_path));
        return false;
    }
    return execute("COMMIT");
}

bool JournalStore::execute(const char *sql)
{
    if (!m_db)
        return false;
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        fail(code);
        return false;
    }
    return true;
}

// One step that must give a row or finish (hasRow says which); a failure
// rolls back any transaction open and makes the journal unusable.
bool JournalStore::step(Statement &statement, bool *hasRow)
{
    int code = statement.prepared();
    if (code == SQLITE_OK) {
        code = statement.step();
        if (hasRow)
            *hasRow = code == SQLITE_ROW;
        if (code == SQLITE_ROW || code == SQLITE_DONE)
            return true;
    }
    if (sqlite3_get_autocommit(m_db) == 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    fail(code);
    return false;
}

void JournalStore::fail(int code)
{
    m_corrupt = m_corrupt || isCorruption(code);
    m_error = QStringLiteral("%1: %2").arg(QFile::decodeName(m_path), QString::fromUtf8(sqlite3_errstr(code)));
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

qint64 JournalStore::insertSession(const QString &id, const QDateTime &time, const QString &source)
{
    // A name taken already (an imported session's, in the rare case of a
    // repeat) is replaced by a new one.
    QString name = id;
    for (int attempt = 0; attempt < 10; ++attempt, name = newSessionName()) {
        Statement insert(m_db, "INSERT OR IGNORE INTO sessions(name, time_ms, source) VALUES(?1, ?2, ?3)");
        insert.bind(1, name);
        insert.bind(2, time.toMSecsSinceEpoch());
        insert.bind(3, source);
        if (!step(insert))
            return 0;
        if (sqlite3_changes(m_db) == 1)
            return sqlite3_last_insert_rowid(m_db);
    }
    fail(SQLITE_CONSTRAINT);
    return 0;
}

// Parameters 2 to 6: what the item was and where it went.
void JournalStore::bindWhereItWent(Statement &statement, const JournalItem &item)
{
    statement.bind(2, QByteArrayView(item.path));
    statement.bind(3, qint64(item.trashed));
    statement.bind(4, item.size);
    statement.bind(5, QByteArrayView(item.trashFolder));
    statement.bind(6, QByteArrayView(item.trashName));
}

bool JournalStore::insertItem(qint64 session, const JournalItem &item)
{
    Statement insert(m_db,
                     "INSERT INTO items(session, path, trashed, size, trash_folder, trash_name, put_back, pending) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.bind(1, session);
    bindWhereItWent(insert, item);
    insert.bind(7, qint64(item.putBack ? back : item.puttingBack ? begun : notBack));
    insert.bind(8, qint64(item.pending));
    return step(insert);
}

std::optional<QString> JournalStore::beginSession(const QDateTime &time, const QString &source)
{
    if (!m_db)
        return std::nullopt;
    const QString name = newSessionName();
    m_session = insertSession(name, time, source);
    if (m_session == 0)
        return std::nullopt;
    Statement named(m_db, "SELECT name FROM sessions WHERE id = ?1");
    named.bind(1, m_session);
    if (!step(named))
        return std::nullopt;
    return named.text(0);
}

qint64 JournalStore::add(const JournalItem &item)
{
    if (!m_db || m_session == 0 || !insertItem(m_session, item))
        return 0;
    return sqlite3_last_insert_rowid(m_db);
}

bool JournalStore::complete(qint64 record, const JournalItem &item)
{
    if (!m_db)
        return false;
    Statement update(m_db,
                     "UPDATE items SET path = ?2, trashed = ?3, size = ?4, trash_folder = ?5, trash_name = ?6, "
                     "pending = 0 WHERE id = ?1");
    update.bind(1, record);
    bindWhereItWent(update, item);
    return step(update);
}

bool JournalStore::withdraw(qint64 record)
{
    if (!m_db)
        return false;
    Statement remove(m_db, "DELETE FROM items WHERE id = ?1 AND pending = 1");
    remove.bind(1, record);
    return step(remove);
}

void JournalStore::endSession()
{
    if (!m_db || m_session == 0)
        return;
    Statement empty(m_db, "DELETE FROM sessions WHERE id = ?1 AND NOT EXISTS(SELECT 1 FROM items WHERE session = ?1)");
    empty.bind(1, m_session);
    m_session = 0;
    if (!step(empty))
        return;
    // Whole sessions older than the newest kept ones go, with their items;
    // one still being written by another process is among the newest.
    Statement prune(m_db,
                    "DELETE FROM sessions WHERE id < (SELECT s.id FROM sessions s WHERE EXISTS(SELECT 1 FROM "
                    "items WHERE session = s.id) ORDER BY s.id DESC LIMIT 1 OFFSET ?1)");
    prune.bind(1, qint64(kMaxSessions - 1));
    step(prune);
}

QList<JournalSession> JournalStore::sessions()
{
    QList<JournalSession> sessions;
    if (!m_db)
        return sessions;
    Statement rows(m_db,
                   "SELECT s.id, s.name, s.time_ms, s.source, i.id, i.path, i.trashed, i.size, i.trash_folder, "
                   "i.trash_name, i.put_back, i.pending FROM sessions s JOIN items i ON i.session = s.id "
                   "ORDER BY s.id, i.id");
    qint64 current = 0;
    for (bool hasRow = true; hasRow;) {
        if (!step(rows, &hasRow))
            return {};
        if (!hasRow)
            break;
        if (rows.integer(0) != current) {
            current = rows.integer(0);
            sessions.append(JournalSession{
                rows.text(1), QDateTime::fromMSecsSinceEpoch(rows.integer(2), Qt::UTC), rows.text(3), {}});
        }
        JournalItem item;
        item.record = rows.integer(4);
        item.path = rows.blob(5);
        item.trashed = rows.integer(6) != 0;
        item.size = rows.integer(7);
        item.trashFolder = rows.blob(8);
        item.trashName = rows.blob(9);
        item.putBack = rows.integer(10) == back;
        item.puttingBack = rows.integer(10) == begun;
        item.pending = rows.integer(11) != 0;
        if (item.pending && !wentAway(item))
            continue;
        sessions.last().items.append(item);
    }
    sessions.removeIf([](const JournalSession &session) { return session.items.isEmpty(); });
    return sessions;
}

bool JournalStore::setPutBackMark(qint64 record, int mark)
{
    if (!m_db)
        return false;
    Statement update(m_db, "UPDATE items SET put_back = ?2 WHERE id = ?1");
    update.bind(1, record);
    update.bind(2, qint64(mark));
    return step(update);
}

bool JournalStore::markPuttingBack(qint64 record)
{
    return setPutBackMark(record, begun);
}

bool JournalStore::markPutBack(qint64 record, bool isBack)
{
    return setPutBackMark(record, isBack ? back : notBack);
}

bool JournalStore::importOnce(const QList<JournalSession> &sessions, const QByteArray &marker)
{
    if (!execute("BEGIN IMMEDIATE"))
        return false;
    Statement seen(m_db, "INSERT OR IGNORE INTO imported(marker) VALUES(?1)");
    seen.bind(1, QByteArrayView(marker));
    if (!step(seen))
        return false;
    if (sqlite3_changes(m_db) == 1) {
        for (const JournalSession &session : sessions) {
            const qint64 row = insertSession(session.id, session.time, session.source);
            if (row == 0)
                return false;
            for (const JournalItem &item : session.items) {
                if (!insertItem(row, item))
                    return false;
            }
        }
    }
    return execute("COMMIT");
}

} // namespace nuvrel
