/*
 * Tests the on-disk content cache that ContentHasher consults. Most tests build a temporary folder
 * of three files and hash it through a HashCache kept in a sibling folder, recording which files
 * get opened so cache hits can be told from reads. Between runs the tests change file stamps,
 * rewrite or damage the SQLite database, or move the cache's day forward, then hash again and
 * compare digests and opened names. Each step builds its own short-lived HashCache, so a later
 * step sees only what earlier ones committed to disk. Volume naming is tested on its own, from a
 * mount table given as text.
 */
#include "platform/FileCatalog.h"
#include "platform/HashCache.h"
#include "platform/VolumeKeys.h"
#include "scanners/ContentHasher.h"
#include "scanners/DuplicateScanner.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace nuvrel;

namespace {

// Larger than a whole-content fingerprint, so the cache must hold digests.
const QByteArray kCommon = QByteArray(100 * 1024, 'c');

// Returns kCommon with the byte at offset 51200 (the middle of 102400) set to fill. Two different
// fills give contents that differ only there.
QByteArray otherContent(char fill)
{
    QByteArray content = kCommon;
    content[50 * 1024] = fill; // same edges, same size: only a full read tells
    return content;
}

// Raw 32-byte digest, the same form hash() copies out of each ContentHasher entry, so the two
// compare directly.
QByteArray sha256(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256);
}

// What the fixture's files hash to: c shares a's and b's fingerprint, so
// it is read whole as well.
QMap<QByteArray, QByteArray> fixtureDigests()
{
    // a and b hold identical bytes, so both map to kCommon's digest.
    return {{"a", sha256(kCommon)}, {"b", sha256(kCommon)}, {"c", sha256(otherContent('x'))}};
}

// Two timespecs in the order utimensat expects: access time, then modification time.
struct FileTimes
{
    struct timespec times[2];
};

// Captures nanosecond access and modification times so a replaced file can be given back its old
// times.
FileTimes timesOf(const QByteArray &path)
{
    struct stat st = {};
    ::stat(path.constData(), &st);
    return {{st.st_atim, st.st_mtim}};
}

void restoreTimes(const QByteArray &path, const FileTimes &times)
{
    // A flags argument of 0 makes utimensat follow a symlink at path; a non-zero result fails the
    // running test.
    QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times.times, 0), 0);
}

// Replaces path by a new file (new inode) holding content.
void replaceFile(const QByteArray &path, const QByteArray &content)
{
    // Writing beside the file and renaming over it keeps the name but gives path a new inode.
    QVERIFY(testing::writeFile(path + ".new", content));
    QCOMPARE(::rename((path + ".new").constData(), path.constData()), 0);
}

// Files a, b, c under a folder, a and b alike; hashed with a cache in its
// own folder, counting the files opened.
struct CachedFolder
{
    // Declared before the byte-array members, which are initialised in declaration order, so
    // dir.path() is valid when they are built.
    QTemporaryDir dir;
    QByteArray files = QFile::encodeName(dir.path()) + "/files";
    QByteArray cacheFolder = QFile::encodeName(dir.path()) + "/cache";

    CachedFolder()
    {
        testing::writeFile(files + "/a", kCommon);
        testing::writeFile(files + "/b", kCommon);
        testing::writeFile(files + "/c", otherContent('x'));
    }

    QByteArray path(const char *name) const { return files + '/' + name; }

    // Digests by file name, and the names of the files opened.
    std::pair<QMap<QByteArray, QByteArray>, QSet<QByteArray>> hash() const
    {
        // A minimum size of 1 keeps every fixture file in the catalog, since each holds about 100
        // KiB.
        const FileCatalog catalog = FileCatalog::collect({files}, {.minimumSize = 1});
        QSet<QByteArray> opened;
        // The path callback locks before it touches opened, so callbacks running concurrently
        // cannot corrupt the set.
        std::mutex mutex;
        // Each hash() opens the cache fresh from cacheFolder, so two calls share only what reached
        // the database.
        HashCache cache(cacheFolder, "/", ContentHasher::fingerprintKind());
        // ContentHasher asks for a path only when it must open a file. Cache hits are answered
        // through the stamp callback alone and leave no name in opened.
        const std::vector<ContentHasher::Hashed> hashed = ContentHasher::hash(
            catalog.count(),
            [&](qsizetype i) {
                const std::lock_guard lock(mutex);
                opened.insert(catalog.name(i).toByteArray());
                return catalog.path(i);
            },
            {}, [&](qsizetype i) { return catalog.stamp(i); }, &cache);
        // A file ContentHasher returns no entry for is simply missing here, and value() then
        // yields an empty QByteArray.
        QMap<QByteArray, QByteArray> digests;
        for (const ContentHasher::Hashed &entry : hashed) {
            // Copies exactly 32 bytes, the SHA-256 size, so the result compares to sha256().
            digests.insert(catalog.name(entry.index).toByteArray(),
                           QByteArray(reinterpret_cast<const char *>(entry.digest.digest.data()), 32));
        }
        return {digests, opened};
    }
};

} // namespace

class HashCacheTest : public QObject
{
    Q_OBJECT
private slots:
    void unchangedFilesAreNotReadAgain();
    void anyChangeOfStampIsSeen_data();
    void anyChangeOfStampIsSeen();
    void eachScanKeepsWhatTheOthersLearnt();
    void olderLayoutKeepsItsEntries();
    void corruptDatabaseIsSetAsideAndRebuilt_data();
    void corruptDatabaseIsSetAsideAndRebuilt();
    void readOnlyCacheFolderLeavesScanWhole();
    void unseenEntriesGoButAbsentDrivesKeepTheirs();
    void scanKeepsItsCacheUnderCacheHome();
    void volumesAreNamedByUuidOrSource();
};

void HashCacheTest::unchangedFilesAreNotReadAgain()
{
    CachedFolder folder;
    const auto [first, openedFirst] = folder.hash();
    // With an empty cache, all three files are read.
    QCOMPARE(openedFirst, (QSet<QByteArray>{"a", "b", "c"}));
    QCOMPARE(first, fixtureDigests());

    const auto [second, openedSecond] = folder.hash();
    QCOMPARE(second, first);
    // Identical stamps let the cache answer every file, so nothing is opened.
    QCOMPARE(openedSecond, QSet<QByteArray>());
}

void HashCacheTest::anyChangeOfStampIsSeen_data()
{
    QTest::addColumn<QString>("change");
    // stillAlike means b should still hash like a after the change.
    QTest::addColumn<bool>("stillAlike");
    // b grows to 102401 bytes, a size no other file has, so b is not hashed at all and ends with
    // no digest.
    QTest::newRow("size") << "size" << false;
    QTest::newRow("mtime by one nanosecond") << "mtime" << true;
    QTest::newRow("inode, same content and times") << "inode" << true;
    QTest::newRow("replaced by other content, same size and times") << "replaced" << false;
    // A chmod moves only the change time; content, size, inode and modification time stay the
    // same.
    QTest::newRow("change time only") << "ctime" << true;
}

void HashCacheTest::anyChangeOfStampIsSeen()
{
    QFETCH(QString, change);
    QFETCH(bool, stillAlike);
    CachedFolder folder;
    folder.hash();
    const QByteArray b = folder.path("b");
    const FileTimes times = timesOf(b);
    if (change == "size") {
        replaceFile(b, kCommon + "!");
    } else if (change == "mtime") {
        FileTimes later = times;
        // The modulo keeps tv_nsec inside 0..999999999, so 999999999 wraps to 0, which is still a
        // different stamp.
        later.times[1].tv_nsec = (later.times[1].tv_nsec + 1) % 1'000'000'000;
        restoreTimes(b, later);
    } else if (change == "inode") {
        // Same content and restored times: only the inode differs from the cached stamp.
        replaceFile(b, kCommon);
        restoreTimes(b, times);
    } else if (change == "replaced") {
        // Same size and restored times, but the middle byte differs: only a full read shows it.
        replaceFile(b, otherContent('y'));
        restoreTimes(b, times);
    } else {
        QTest::qWait(20); // the change time has nanoseconds, but let the clock move on
        QCOMPARE(::chmod(b.constData(), 0600), 0);
    }

    const auto [digests, opened] = folder.hash();
    QVERIFY2(opened.contains("b"), "the changed file was not read again");
    QVERIFY(!opened.contains("c")); // unchanged, and unique by its fingerprint
    QCOMPARE(digests.value("a"), sha256(kCommon));
    QCOMPARE(digests.value("c"), sha256(otherContent('x')));
    if (stillAlike)
        QCOMPARE(digests.value("b"), sha256(kCommon));
    else
        QCOMPARE(digests.value("b"), change == "size" ? QByteArray() : sha256(otherContent('y')));
}

// The duplicate scan records digests, the similar-photo scan perceptual
// hashes, of the same files: neither may wipe the other's, but a new version
// of a file keeps nothing of the old one.
void HashCacheTest::eachScanKeepsWhatTheOthersLearnt()
{
    CachedFolder folder;
    folder.hash();
    const QByteArray a = folder.path("a");
    // Looks up a's current stamp in a fresh cache and returns a default CachedContent when there
    // is no entry.
    const auto known = [&] {
        std::optional<CachedContent> found;
        HashCache cache(folder.cacheFolder, "/", ContentHasher::fingerprintKind());
        cache.lookup(
            1, [&](qsizetype) { return *regularFileStamp(a); },
            [&](qsizetype, const CachedContent &content) { found = content; });
        return found.value_or(CachedContent());
    };
    // Records only a perceptual hash for a's stamp and commits. This checks that a partial record
    // does not erase the digest and fingerprint stored earlier.
    const auto recordLook = [&](quint64 look) {
        HashCache cache(folder.cacheFolder, "/", ContentHasher::fingerprintKind());
        CachedContent content;
        content.perceptualHash = look;
        cache.record(*regularFileStamp(a), content);
        cache.commit();
    };
    recordLook(0x1234);
    QVERIFY(known().sha256);
    QVERIFY(known().fingerprint);
    QCOMPARE(known().perceptualHash, 0x1234u);

    // Hashing again must still hit the cache and must not overwrite the perceptual hash.
    const auto [digests, opened] = folder.hash();
    QVERIFY(!opened.contains("a"));
    QCOMPARE(known().perceptualHash, 0x1234u);

    const FileTimes times = timesOf(a);
    FileTimes later = times;
    // Ten seconds later gives a new stamp, so the next record starts a fresh entry with no digest.
    later.times[1].tv_sec += 10;
    restoreTimes(a, later);
    recordLook(0x5678);
    QVERIFY(!known().sha256);
    QCOMPARE(known().perceptualHash, 0x5678u);
}

// A cache written before a fact had its column keeps every entry, and the
// new fact is kept beside the old ones.
void HashCacheTest::olderLayoutKeepsItsEntries()
{
    CachedFolder folder;
    folder.hash();
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open((folder.cacheFolder + '/' + HashCache::kFileName).constData(), &db), SQLITE_OK);
    // Drops a column and lowers user_version to 2, making the file look like a cache from an older
    // layout.
    const int code = sqlite3_exec(db, "ALTER TABLE files DROP COLUMN undecodable_at; PRAGMA user_version=2", nullptr,
                                  nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(code, SQLITE_OK);

    const auto [digests, opened] = folder.hash();
    // On failure, prints the names that were read again.
    QVERIFY2(opened.isEmpty(), qPrintable(QStringList(opened.cbegin(), opened.cend()).join(' ')));
    const FileStamp c = *regularFileStamp(folder.path("c"));
    {
        HashCache cache(folder.cacheFolder, "/", ContentHasher::fingerprintKind());
        CachedContent content;
        // Stored in the column the cache adds back when it upgrades the older file.
        content.undecodableAt = 64;
        cache.record(c, content);
        cache.commit();
    }
    HashCache cache(folder.cacheFolder, "/", ContentHasher::fingerprintKind());
    const std::optional<CachedContent> known = cache.find(c);
    QVERIFY(known);
    QCOMPARE(known->undecodableAt, 64);
    // The fingerprint from before the upgrade sits beside the new fact in the same entry.
    QVERIFY(known->fingerprint);
    FileStamp changed = c;
    // A stamp that differs by one nanosecond of change time must not match.
    changed.changedNs += 1;
    QVERIFY(!cache.find(changed));
}

void HashCacheTest::corruptDatabaseIsSetAsideAndRebuilt_data()
{
    QTest::addColumn<QByteArray>("damage");
    // Roughly 7.4 KB of text with no SQLite header at all.
    QTest::newRow("not a database") << QByteArray("this is not SQLite at all, just text\n").repeated(200);
    // An empty value means the damage is computed in the test from the real database.
    QTest::newRow("header kept, pages garbled") << QByteArray();
}

void HashCacheTest::corruptDatabaseIsSetAsideAndRebuilt()
{
    QFETCH(QByteArray, damage);
    CachedFolder folder;
    const auto [before, opened] = folder.hash();
    const QByteArray database = folder.cacheFolder + '/' + HashCache::kFileName;
    // Removes the write-ahead log and shared memory so SQLite cannot rebuild pages from them and
    // the damaged main file is all it sees.
    for (const char *suffix : {"-wal", "-shm"})
        ::unlink((database + suffix).constData());
    if (damage.isEmpty()) {
        QByteArray content = testing::readFile(database);
        // More than 4096 bytes means the garbling reaches past the first page at SQLite's default
        // page size.
        QVERIFY(content.size() > 4096);
        // The first 100 bytes, SQLite's file header, are kept; every later byte becomes the low
        // byte of i * 7.
        for (qsizetype i = 100; i < content.size(); ++i)
            content[i] = char(i * 7);
        damage = content;
    }
    QVERIFY(testing::writeFile(database, damage));

    const auto [after, openedAfter] = folder.hash();
    QCOMPARE(after, before);
    // The damaged cache answers nothing, so all three files are read again and the digests still
    // match.
    QCOMPARE(openedAfter, (QSet<QByteArray>{"a", "b", "c"}));
    const QList<QByteArray> names = testing::namesIn(folder.cacheFolder);
    // The bad file is kept under a name with the corrupt- prefix rather than deleted.
    QVERIFY2(std::any_of(names.begin(), names.end(),
                         [](const QByteArray &name) { return name.startsWith("content-hashes.sqlite.corrupt-"); }),
             names.join(' '));
    // Rebuilt: the next scan finds what this one learnt.
    QCOMPARE(folder.hash().second, QSet<QByteArray>());
}

void HashCacheTest::readOnlyCacheFolderLeavesScanWhole()
{
    CachedFolder folder;
    QVERIFY(testing::makeFolder(folder.cacheFolder));
    // 0555 lets the cache folder be read but not written, so no database can be created in it.
    QCOMPARE(::chmod(folder.cacheFolder.constData(), 0555), 0);
    {
        const test::WithoutFileAccessOverride asUser; // root writes anywhere
        const auto [digests, opened] = folder.hash();
        QCOMPARE(digests, fixtureDigests());
        QCOMPARE(opened, (QSet<QByteArray>{"a", "b", "c"}));
        // Hashing still succeeds, from a full read, and leaves nothing in the folder.
        QCOMPARE(testing::namesIn(folder.cacheFolder), QList<QByteArray>());
    }
    ::chmod(folder.cacheFolder.constData(), 0755);
}

void HashCacheTest::unseenEntriesGoButAbsentDrivesKeepTheirs()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    struct stat st = {};
    QCOMPARE(::stat(folder.constData(), &st), 0);
    // A file here, and one on a drive that is not plugged in now.
    const FileStamp here{st.st_dev, 1001, 10, 20, 30};
    // Device 250:7 stands for a drive the test treats as unplugged.
    const FileStamp away{makedev(250, 7), 1001, 10, 20, 30};
    CachedContent content;
    content.fingerprint = 42;
    // A day number passed to the cache as today; the later checks step forward from it.
    const qint64 day = 20000;
    {
        HashCache cache(folder, "/", "kind", day);
        cache.record(here, content);
        cache.record(away, content);
        cache.commit();
    }
    const auto found = [&](qint64 today, const FileStamp &stamp) {
        HashCache cache(folder, "/", "kind", today);
        std::optional<CachedContent> result;
        cache.lookup(
            1, [&](qsizetype) { return stamp; }, [&](qsizetype, const CachedContent &c) { result = c; });
        cache.commit();
        return result;
    };
    // Looks up a different inode on the same device and commits; the commit is what prunes entries
    // on that device that have gone unseen.
    const auto otherFileHere = [&](qint64 today) {
        HashCache cache(folder, "/", "kind", today);
        cache.lookup(
            1,
            [&](qsizetype) {
                return FileStamp{st.st_dev, 2002, 1, 1, 1};
            },
            [](qsizetype, auto &) {});
        cache.commit(); // scanning this file system drops what it has not seen for long
    };
    // Exactly kUnseenDaysKept days after recording, the entry must survive.
    otherFileHere(day + HashCache::kUnseenDaysKept); // 90 days unseen: still kept
    QCOMPARE(found(day + HashCache::kUnseenDaysKept, here), content);
    // One day past twice the kept span is beyond the span whether age is counted from the
    // recording or from the lookup of here just before.
    otherFileHere(day + 2 * HashCache::kUnseenDaysKept + 1);
    QCOMPARE(found(day + 2 * HashCache::kUnseenDaysKept + 1, here), std::nullopt);
    // The absent drive's entry waits for it, however long.
    QCOMPARE(found(day + 1000, away), content);
    // Fingerprints of another kind are forgotten.
    HashCache other(folder, "/", "another kind", day + 1000);
    std::optional<CachedContent> result;
    other.lookup(
        1, [&](qsizetype) { return away; }, [&](qsizetype, const CachedContent &c) { result = c; });
    // Either no entry or one without a fingerprint passes; a fingerprint of another kind must not
    // come back.
    QVERIFY(!result || !result->fingerprint);
}

void HashCacheTest::scanKeepsItsCacheUnderCacheHome()
{
    QTemporaryDir dir;
    const QByteArray home = QFile::encodeName(dir.path());
    QVERIFY(testing::writeFile(home + "/Documents/a.bin", kCommon));
    QVERIFY(testing::writeFile(home + "/Music/b.bin", kCommon));
    PlatformServices services;
    // Folders come from the temporary home, but the cache home is moved outside the default
    // location.
    services.locations = Locations::at(home);
    services.locations.cacheHome = home + "/elsewhere";
    const QList<DuplicateGroup> first = DuplicateScanner(services).findDuplicates();
    // The scan must keep its cache under cacheHome/Nuvrel.
    QVERIFY(testing::entryExists(home + "/elsewhere/Nuvrel/" + HashCache::kFileName));
    // Nothing may be written to the default cache location in the home.
    QVERIFY(!testing::entryExists(home + "/.cache"));
    const QList<DuplicateGroup> second = DuplicateScanner(services).findDuplicates();
    QCOMPARE(second.size(), 1);
    // The second scan, served from the cache, gives the group the same id as the first.
    QCOMPARE(second[0].id, first[0].id);
    QCOMPARE(second[0].items.size(), 2);
    // Each finding says where it was found and what the scan saw.
    struct stat st = {};
    QCOMPARE(::lstat((home + "/Music/b.bin").constData(), &st), 0);
    // items[1] is b under Music; each item carries the root it was found under.
    QCOMPARE(second[0].items[1].scanRoot, home + "/Music");
    // The identity matches an lstat of the file, so it describes the link itself rather than its
    // target.
    QCOMPARE(second[0].items[1].identity, FileIdentity::fromStat(st));
}

void HashCacheTest::volumesAreNamedByUuidOrSource()
{
    // Lines follow the Linux mountinfo layout: the third field is major:minor, and after the lone
    // dash come the file system type and its source; \040 is the octal escape for a space.
    const QByteArray mountInfo = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                 "40 22 0:52 / /mnt/share rw - nfs4 server:/export\\040one rw\n"
                                 "41 22 0:53 / /run/user/0 rw - tmpfs tmpfs rw\n"
                                 "garbage line\n";
    // Only device 8:17 has a known UUID; 8:1 appears in the mount table but has none.
    const VolumeKeys keys = VolumeKeys::from(mountInfo, {{makedev(8, 17), "1234-ABCD"}});
    // A UUID takes precedence over any mount line.
    QCOMPARE(keys.keyOf(makedev(8, 17)), QByteArray("uuid:1234-ABCD"));
    // A network file system is named by type and source, with the \040 escape turned into a space.
    QCOMPARE(keys.keyOf(makedev(0, 52)), QByteArray("net:nfs4:server:/export one"));
    // A file system with neither UUID nor network source falls back to its major:minor.
    QCOMPARE(keys.keyOf(makedev(0, 53)), QByteArray("dev:0:53"));
    // A local device without a UUID falls back to its number too; the garbage line is skipped
    // without spoiling the other lines.
    QCOMPARE(keys.keyOf(makedev(8, 1)), QByteArray("dev:8:1"));
    // The same drive under another device number keeps its name.
    const VolumeKeys replugged = VolumeKeys::from({}, {{makedev(8, 33), "1234-ABCD"}});
    QCOMPARE(replugged.keyOf(makedev(8, 33)), keys.keyOf(makedev(8, 17)));
}

QTEST_GUILESS_MAIN(HashCacheTest)
#include "tst_hash_cache.moc"
