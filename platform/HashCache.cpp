#include "platform/HashCache.h"

#include "platform/DatabasePlace.h"
#include "platform/Locations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <memory>
#include <algorithm>
#include <numeric>
#include <sqlite3.h>

namespace nuvrel {
namespace {

constexpr int kSchemaVersion = 3;
// Columns added since the first layout, by the version that added them: an
// older database gains the ones it lacks and keeps what it knew.
const std::pair<int, const char *> kAddedColumns[] = {
    {2, "perceptual_hash INTEGER"},
    {3, "undecodable_at INTEGER"},
};
// Long enough for another scan's commit to finish; a cache held longer is
// done without.
constexpr int kBusyTimeoutMs = 2000;

const char *const kSchema = R"(
CREATE TABLE volumes(id INTEGER PRIMARY KEY, name BLOB UNIQUE NOT NULL);
CREATE TABLE files(
    volume INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    size INTEGER NOT NULL,
    modified_ns INTEGER NOT NULL,
    changed_ns INTEGER NOT NULL,
    seen_day INTEGER NOT NULL,
    fingerprint INTEGER,
    sha256 BLOB,
    perceptual_hash INTEGER,
    undecodable_at INTEGER,
    PRIMARY KEY(volume, inode)) WITHOUT ROWID;
CREATE TABLE settings(name TEXT PRIMARY KEY, value BLOB) WITHOUT ROWID;
)";

} // namespace

// A prepared statement, finalised when it goes out of scope.
class HashCache::Statement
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
    void bindNull(int index) { sqlite3_bind_null(m_statement, index); }
    int step() { return sqlite3_step(m_statement); }
    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QByteArrayView blob(int column) const
    {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_code = SQLITE_OK;
};

namespace {

bool isCorruption(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace

HashCache::HashCache(const QByteArray &folder, const QByteArray &systemRoot, const QByteArray &fingerprintKind,
                     std::optional<qint64> today)
    : m_path(folder + '/' + kFileName), m_fingerprintKind(fingerprintKind), m_volumes(VolumeKeys::read(systemRoot)),
      m_today(today.value_or(QDateTime::currentSecsSinceEpoch() / 86400))
{
    if (!QDir().mkpath(QFile::decodeName(folder)))
        return;
    open(m_path);
    if (m_corrupt) {
        setAside();
        open(m_path); // a fresh start
    }
}

HashCache::~HashCache()
{
    m_write.reset(); // an uncommitted transaction is rolled back on close
    if (m_db)
        sqlite3_close_v2(m_db);
    if (m_corrupt)
        setAside();
}

QByteArray HashCache::folderFor(const Locations &locations)
{
    return locations.cacheHome + "/Nuvrel";
}

void HashCache::open(const QByteArray &path)
{
    m_corrupt = false;
    // A link in the database's place would have it written into another file.
    if (!clearDatabasePlace(path))
        return;
    const int code = sqlite3_open_v2(
        path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | noFollowOpenFlags(),
        nullptr);
    if (code != SQLITE_OK) {
        fail(code);
        return;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (!prepareSchema() && m_db)
        fail(SQLITE_ERROR);
}

bool HashCache::prepareSchema()
{
    {
        // The answer is "wal" only when the log could be set up: a folder
        // that cannot take its files leaves the database unusable.
        Statement journal(m_db, "PRAGMA journal_mode=WAL");
        if (journal.prepared() != SQLITE_OK) {
            fail(journal.prepared());
            return false;
        }
        const int code = journal.step();
        if (code != SQLITE_ROW || journal.blob(0) != "wal") {
            fail(code == SQLITE_ROW ? SQLITE_READONLY : code);
            return false;
        }
    }
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    Statement version(m_db, "PRAGMA user_version");
    if (version.prepared() != SQLITE_OK || version.step() != SQLITE_ROW) {
        fail(version.prepared() != SQLITE_OK ? version.prepared() : sqlite3_errcode(m_db));
        return false;
    }
    const qint64 found = version.integer(0);
    version.reset();
    if (found >= 1 && found < kSchemaVersion) {
        QByteArray script = "BEGIN IMMEDIATE;";
        for (const auto &[version, column] : kAddedColumns) {
            if (version > found)
                script += "ALTER TABLE files ADD COLUMN " + QByteArray(column) + ';';
        }
        script += "PRAGMA user_version=" + QByteArray::number(kSchemaVersion) + "; COMMIT;";
        if (const int code = sqlite3_exec(m_db, script.constData(), nullptr, nullptr, nullptr); code != SQLITE_OK) {
            fail(code);
            return false;
        }
    } else if (found != kSchemaVersion) {
        // Another layout (or none yet): what it knew is rebuilt by scanning.
        const QByteArray script = "BEGIN IMMEDIATE; DROP TABLE IF EXISTS files; DROP TABLE IF EXISTS volumes;"
                                  "DROP TABLE IF EXISTS settings;"
            + QByteArray(kSchema) + "PRAGMA user_version=" + QByteArray::number(kSchemaVersion) + "; COMMIT;";
        if (const int code = sqlite3_exec(m_db, script.constData(), nullptr, nullptr, nullptr); code != SQLITE_OK) {
            fail(code);
            return false;
        }
    }
    Statement kind(m_db, "SELECT value FROM settings WHERE name = 'fingerprint-kind'");
    if (kind.prepared() != SQLITE_OK) {
        fail(kind.prepared());
        return false;
    }
    const int code = kind.step();
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        fail(code);
        return false;
    }
    if (code == SQLITE_DONE || kind.blob(0) != m_fingerprintKind) {
        Statement forget(m_db, "UPDATE files SET fingerprint = NULL");
        Statement remember(m_db, "INSERT OR REPLACE INTO settings(name, value) VALUES('fingerprint-kind', ?1)");
        remember.bind(1, m_fingerprintKind);
        if (const int step = forget.step(); step != SQLITE_DONE) {
            fail(step);
            return false;
        }
        if (const int step = remember.step(); step != SQLITE_DONE) {
            fail(step);
            return false;
        }
    }
    return true;
}

// The cache is given up for this scan; a damaged one is also set aside.
void HashCache::fail(int code)
{
    m_corrupt = m_corrupt || isCorruption(code);
    m_write.reset();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Keeps the damaged database beside the new one rather than deleting it.
void HashCache::setAside()
{
    const QString path = QFile::decodeName(m_path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    QString aside = path + QStringLiteral(".corrupt-") + stamp;
    for (int attempt = 1; QFile::exists(aside); ++attempt)
        aside = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(attempt);
    if (!QFile::rename(path, aside))
        QFile::remove(path);
    // The log and index belong to the damaged file; a new database must not
    // pick them up.
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    m_corrupt = false;
}

std::optional<qint64> HashCache::volumeId(dev_t device, bool create)
{
    // Asked once per file: the answer, known or not, is kept per device.
    if (const auto it = m_volumeIds.constFind(device); it != m_volumeIds.constEnd() && (*it || !create))
        return *it;
    const QByteArray name = m_volumes.keyOf(device);
    Statement find(m_db, "SELECT id FROM volumes WHERE name = ?1");
    find.bind(1, name);
    if (const int code = find.step(); code == SQLITE_ROW) {
        m_volumeIds.insert(device, find.integer(0));
        return find.integer(0);
    } else if (code != SQLITE_DONE) {
        fail(code);
        return std::nullopt;
    }
    if (!create) {
        m_volumeIds.insert(device, std::nullopt);
        return std::nullopt;
    }
    Statement add(m_db, "INSERT INTO volumes(name) VALUES(?1)");
    add.bind(1, name);
    if (const int code = add.step(); code != SQLITE_DONE) {
        fail(code);
        return std::nullopt;
    }
    const qint64 id = sqlite3_last_insert_rowid(m_db);
    m_volumeIds.insert(device, id);
    return id;
}

// The known facts in the row's columns from first on: fingerprint, digest,
// perceptual hash, side found undecodable.
CachedContent HashCache::contentOf(const Statement &row, int first)
{
    CachedContent content;
    if (!row.isNull(first))
        content.fingerprint = quint64(row.integer(first));
    if (const QByteArrayView digest = row.blob(first + 1); digest.size() == 32) {
        content.sha256.emplace();
        std::copy_n(reinterpret_cast<const uchar *>(digest.data()), 32, content.sha256->begin());
    }
    if (!row.isNull(first + 2))
        content.perceptualHash = quint64(row.integer(first + 2));
    if (!row.isNull(first + 3))
        content.undecodableAt = int(row.integer(first + 3));
    return content;
}

void HashCache::lookup(qsizetype count, const std::function<FileStamp(qsizetype)> &stampOf,
                       const std::function<void(qsizetype, const CachedContent &)> &found)
{
    if (!m_db)
        return;
    // Files by volume and inode, read in one pass per volume alongside the
    // table's own order: far cheaper than a query per file.
    struct Wanted
    {
        quint64 inode;
        quint32 volume;
        quint32 index;
    };
    std::vector<Wanted> wanted;
    for (qsizetype i = 0; i < count; ++i) {
        const FileStamp stamp = stampOf(i);
        const std::optional<qint64> volume = volumeId(stamp.device, false);
        if (!m_db)
            return;
        if (volume)
            wanted.push_back({quint64(stamp.inode), quint32(*volume), quint32(i)});
    }
    std::sort(wanted.begin(), wanted.end(), [](const Wanted &a, const Wanted &b) {
        return std::tie(a.volume, a.inode) < std::tie(b.volume, b.inode);
    });
    Statement rows(
        m_db,
        "SELECT inode, size, modified_ns, changed_ns, seen_day, fingerprint, sha256, perceptual_hash, undecodable_at "
        "FROM files "
        "WHERE volume = ?1 AND inode >= ?2 ORDER BY inode");
    if (rows.prepared() != SQLITE_OK) {
        fail(rows.prepared());
        return;
    }
    for (size_t begin = 0; begin < wanted.size();) {
        const quint32 volume = wanted[begin].volume;
        size_t end = begin;
        while (end < wanted.size() && wanted[end].volume == volume)
            ++end;
        m_volumesLookedAt.append(volume);
        rows.reset();
        rows.bind(1, qint64(volume));
        rows.bind(2, qint64(wanted[begin].inode));
        size_t k = begin;
        int code = SQLITE_ROW;
        while (k < end && (code = rows.step()) == SQLITE_ROW) {
            const auto inode = quint64(rows.integer(0));
            while (k < end && wanted[k].inode < inode)
                ++k;
            if (k == end || wanted[k].inode != inode)
                continue;
            const FileStamp stamp = stampOf(wanted[k].index);
            if (rows.integer(1) == stamp.size && rows.integer(2) == stamp.modifiedNs
                && rows.integer(3) == stamp.changedNs) {
                if (rows.integer(4) < m_today)
                    m_seen.emplace_back(volume, inode);
                found(wanted[k].index, contentOf(rows, 5));
            }
            ++k;
        }
        if (code != SQLITE_ROW && code != SQLITE_DONE) {
            fail(code);
            return;
        }
        begin = end;
    }
}

std::optional<CachedContent> HashCache::find(const FileStamp &stamp)
{
    if (!m_db)
        return std::nullopt;
    const std::optional<qint64> volume = volumeId(stamp.device, false);
    if (!volume)
        return std::nullopt;
    Statement row(
        m_db,
        "SELECT fingerprint, sha256, perceptual_hash, undecodable_at FROM files WHERE volume = ?1 AND inode = "
        "?2 AND size = ?3 AND modified_ns = ?4 AND changed_ns = ?5");
    if (row.prepared() != SQLITE_OK) {
        fail(row.prepared());
        return std::nullopt;
    }
    row.bind(1, *volume);
    row.bind(2, qint64(stamp.inode));
    row.bind(3, stamp.size);
    row.bind(4, stamp.modifiedNs);
    row.bind(5, stamp.changedNs);
    const int code = row.step();
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        fail(code);
    if (code != SQLITE_ROW)
        return std::nullopt;
    return contentOf(row, 0);
}

void HashCache::record(const FileStamp &stamp, const CachedContent &content)
{
    if (!m_db || content.isEmpty() || !beginWriting())
        return;
    const std::optional<qint64> volume = volumeId(stamp.device, true);
    if (!volume)
        return;
    Statement &write = *m_write;
    write.reset();
    write.bind(1, *volume);
    write.bind(2, qint64(stamp.inode));
    write.bind(3, stamp.size);
    write.bind(4, stamp.modifiedNs);
    write.bind(5, stamp.changedNs);
    write.bind(6, m_today);
    if (content.fingerprint)
        write.bind(7, qint64(*content.fingerprint));
    if (content.sha256)
        write.bind(8, QByteArrayView(reinterpret_cast<const char *>(content.sha256->data()), 32));
    if (content.perceptualHash)
        write.bind(9, qint64(*content.perceptualHash));
    if (content.undecodableAt)
        write.bind(10, qint64(*content.undecodableAt));
    if (const int code = write.step(); code != SQLITE_DONE)
        fail(code);
}

// Entries are written as they come, in one transaction, so that the
// database's own page cache is all the memory they take.
bool HashCache::beginWriting()
{
    if (m_write)
        return true;
    if (const int code = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK) {
        fail(code); // held by another scan for long: what is learnt now is not kept
        return false;
    }
    // Scans learn different things of one file (the duplicate scan its
    // digest, the similar-photo scan its look): a new fact of the same
    // version is added to what is known, a new version starts afresh.
    const QByteArray same = "size = excluded.size AND modified_ns = excluded.modified_ns AND changed_ns = "
                            "excluded.changed_ns";
    const auto kept = [&same](const char *column) {
        return QByteArray(column) + " = CASE WHEN " + same + " THEN coalesce(excluded." + column + ", " + column
            + ") ELSE excluded." + column + " END, ";
    };
    const QByteArray sql = "INSERT INTO files(volume, inode, size, modified_ns, changed_ns, seen_day, fingerprint, "
                           "sha256, perceptual_hash, undecodable_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
                           "ON CONFLICT(volume, inode) DO UPDATE SET "
        + kept("fingerprint") + kept("sha256") + kept("perceptual_hash") + kept("undecodable_at")
        + "size = excluded.size, modified_ns = excluded.modified_ns, changed_ns = excluded.changed_ns, "
          "seen_day = excluded.seen_day";
    m_write = std::make_unique<Statement>(m_db, sql.constData());
    if (m_write->prepared() != SQLITE_OK) {
        fail(m_write->prepared());
        return false;
    }
    return true;
}

void HashCache::commit()
{
    if (!m_db || (m_seen.empty() && m_volumesLookedAt.isEmpty() && !m_write) || !beginWriting())
        return;
    int code = SQLITE_DONE;
    {
        Statement seen(m_db, "UPDATE files SET seen_day = ?3 WHERE volume = ?1 AND inode = ?2");
        Statement prune(m_db, "DELETE FROM files WHERE volume = ?1 AND seen_day < ?2");
        // Pruning reads every entry of the file system, and a second time on
        // the same day finds nothing more (the limit moves by days): once a
        // day is enough.
        Statement prunedOn(m_db, "SELECT value FROM settings WHERE name = 'pruned-day ' || ?1");
        Statement markPruned(m_db, "INSERT OR REPLACE INTO settings(name, value) VALUES('pruned-day ' || ?1, ?2)");
        for (const Statement *statement : {&seen, &prune, &prunedOn, &markPruned}) {
            if (code == SQLITE_DONE && statement->prepared() != SQLITE_OK)
                code = statement->prepared();
        }
        for (auto it = m_seen.cbegin(); code == SQLITE_DONE && it != m_seen.cend(); ++it) {
            seen.reset();
            seen.bind(1, it->first);
            seen.bind(2, qint64(it->second));
            seen.bind(3, m_today);
            code = seen.step();
        }
        // Only file systems that are here now: entries of an absent drive
        // wait for it however long it takes.
        for (auto it = m_volumesLookedAt.cbegin(); code == SQLITE_DONE && it != m_volumesLookedAt.cend(); ++it) {
            prunedOn.reset();
            prunedOn.bind(1, *it);
            code = prunedOn.step();
            if (code == SQLITE_ROW && prunedOn.integer(0) == m_today) {
                code = SQLITE_DONE;
                continue;
            }
            if (code != SQLITE_ROW && code != SQLITE_DONE)
                break;
            prune.reset();
            prune.bind(1, *it);
            prune.bind(2, m_today - kUnseenDaysKept);
            code = prune.step();
            if (code != SQLITE_DONE)
                break;
            markPruned.reset();
            markPruned.bind(1, *it);
            markPruned.bind(2, m_today);
            code = markPruned.step();
        }
    }
    m_write.reset();
    if (code == SQLITE_DONE)
        code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        fail(code);
        return;
    }
    m_seen.clear();
    m_volumesLookedAt.clear();
}

} // namespace nuvrel
