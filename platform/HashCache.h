#pragma once

#include "platform/FileCatalog.h"
#include "platform/VolumeKeys.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace nuvrel {

struct Locations;

// What an earlier scan learnt of a file's content. Each kind of knowledge is
// a column of its own, so later scans (similar images, thumbnails) can keep
// theirs beside these.
struct CachedContent
{
    std::optional<quint64> fingerprint;
    std::optional<std::array<uchar, 32>> sha256;
    // What the picture looks like (PerceptualHash.h), for image files.
    std::optional<quint64> perceptualHash;
    // The smallest side (in pixels) at which no picture could be decoded
    // from this version: not a picture, damaged, or over the decoders'
    // limits at that size (and so at any larger one). Thumbnails and the
    // similar-photo scan do not read it again for that side or a larger one.
    std::optional<int> undecodableAt;

    bool isEmpty() const { return !fingerprint && !sha256 && !perceptualHash && !undecodableAt; }
    friend bool operator==(const CachedContent &, const CachedContent &) = default;
};

// Knowledge of file contents kept between scans in an SQLite database
// (write-ahead log, so a reader never waits for a writer), keyed by file
// system, inode, size, modification and change time in nanoseconds: any
// change of these and the entry no longer answers. A file system is named by
// its UUID (or a network share by its source) where it has one, so a drive
// plugged in again still finds its entries. Entries of drives that are absent
// are kept; entries of present drives unseen for 90 days are dropped.
//
// A cache that cannot serve never stops a scan: a corrupt database is set
// aside (NAME.corrupt-TIME) and a new one started; one that cannot be opened
// or written (a read-only folder, another scan holding it for long) answers
// nothing and records nothing. Not thread-safe: one scan uses it at a time.
class HashCache
{
public:
    // The database file in folder, created when missing. fingerprintKind
    // names how fingerprints are computed: recorded ones of another kind are
    // forgotten.
    // today counts days since 1970 (default: the clock's).
    HashCache(const QByteArray &folder, const QByteArray &systemRoot, const QByteArray &fingerprintKind,
              std::optional<qint64> today = std::nullopt);
    ~HashCache();
    HashCache(const HashCache &) = delete;
    HashCache &operator=(const HashCache &) = delete;

    // Locations::cacheHome + "/Nuvrel".
    static QByteArray folderFor(const Locations &locations);
    static constexpr const char *kFileName = "content-hashes.sqlite";
    static constexpr int kUnseenDaysKept = 90;

    bool isUsable() const { return m_db != nullptr; }

    // Calls found(i, content) for each file i of 0 … count - 1 of whose
    // version (stampOf(i)) something is known.
    void lookup(qsizetype count, const std::function<FileStamp(qsizetype)> &stampOf,
                const std::function<void(qsizetype, const CachedContent &)> &found);
    // What is known of one file's version, for a question between scans: the
    // entry is not marked as seen, and nothing is written.
    std::optional<CachedContent> find(const FileStamp &stamp);
    // Remembers what was learnt of a file; kept once commit() is called. An
    // entry of the same version keeps what it knew and content leaves out;
    // one of an older version of the inode is replaced.
    void record(const FileStamp &stamp, const CachedContent &content);
    // Writes the recorded entries, marks the entries found as seen today and
    // drops entries unseen for too long on the file systems looked at.
    void commit();

private:
    class Statement;
    static CachedContent contentOf(const Statement &row, int first);

    void open(const QByteArray &path);
    bool prepareSchema();
    bool beginWriting();
    void fail(int code);
    void setAside();
    std::optional<qint64> volumeId(dev_t device, bool create);

    sqlite3 *m_db = nullptr;
    QByteArray m_path;
    QByteArray m_fingerprintKind;
    VolumeKeys m_volumes;
    QHash<dev_t, std::optional<qint64>> m_volumeIds; // nothing: not in the database yet
    std::unique_ptr<Statement> m_write; // set while a transaction is open
    std::vector<std::pair<qint64, quint64>> m_seen; // (volume, inode) found and last seen before today
    QList<qint64> m_volumesLookedAt;
    qint64 m_today = 0;
    bool m_corrupt = false;
};

} // namespace nuvrel
