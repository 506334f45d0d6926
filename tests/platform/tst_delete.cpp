/*
 * Tests deletePermanently, which removes a file, link or folder tree and returns a RemovalResult:
 * whether it succeeded, an error text and how many bytes went. The cases cover byte counting,
 * links that are removed but never followed, entries that cannot be removed, a tree deeper than
 * any path can name, and mount points that must stop the removal. Each test works in its own
 * temporary folder, made by init and cleared by cleanup. Tests that lock a folder or mount over
 * one undo that before cleanup, and skip when the run lacks the privileges they need.
 */
#include "platform/FileRemoval.h"
#include "support/FileFixture.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;
using namespace nuvrel::testing;

namespace {

// Sets or clears the immutable flag, which stops even root from removing
// entries of a folder. False where the file system or privileges deny it.
bool setImmutable(const QByteArray &path, bool immutable)
{
    // O_DIRECTORY makes the open fail for anything but a folder, and folders are all the tests
    // lock.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first so that setting or clearing FS_IMMUTABLE_FL leaves every
    // other flag of the folder as it was.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

class DeleteTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void removesItemAndCountsItsBytes_data();
    void removesItemAndCountsItsBytes();
    void missingItemFails();
    void linksInsideAreRemovedNotFollowed();
    void linkToFolderRemovesOnlyTheLink();
    void entryThatCannotGoFailsAndClaimsOnlyWhatWent_data();
    void entryThatCannotGoFailsAndClaimsOnlyWhatWent();
    void veryDeepTreeIsRemovedWithFewDescriptors();
    void otherMountsAreNeitherEnteredNorRemoved();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_root;
};

void DeleteTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/nuvrel-delete-XXXXXX"));
    QVERIFY(m_dir->isValid());
    m_root = QFile::encodeName(m_dir->path());
}

void DeleteTest::cleanup()
{
    removeTree(m_root);
    m_dir.reset();
}

void DeleteTest::removesItemAndCountsItsBytes_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("file") << QByteArray("file") << QByteArray("data.bin") << qint64(1000);
    QTest::newRow("name not valid UTF-8") << QByteArray("file") << QByteArray("\xff\xfe.bin") << qint64(1000);
    // Folders add nothing to the count. The empty folder counts 0, and the tree row counts only
    // its file bytes, even though it also holds an empty subfolder.
    QTest::newRow("empty folder") << QByteArray("emptyFolder") << QByteArray("empty") << qint64(0);
    // a.bin 1000 + b.bin 200 + deep/c.bin 30
    QTest::newRow("folder tree") << QByteArray("tree") << QByteArray("cache") << qint64(1230);
    // A link's own size is the length of its target text.
    QTest::newRow("dangling link") << QByteArray("link") << QByteArray("gone") << qint64(qstrlen("nowhere/at/all"));
}

void DeleteTest::removesItemAndCountsItsBytes()
{
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, name);
    QFETCH(qint64, bytes);
    const QByteArray item = m_root + '/' + name;
    if (kind == "file") {
        QVERIFY(writeFile(item, QByteArray(1000, 'x')));
    } else if (kind == "emptyFolder") {
        QVERIFY(makeFolder(item));
    } else if (kind == "tree") {
        QVERIFY(writeFile(item + "/a.bin", QByteArray(1000, 'a')));
        QVERIFY(writeFile(item + "/sub/b.bin", QByteArray(200, 'b')));
        // The deepest file's name is a lone 0xFF byte, so the tree also mixes in a name that is
        // not UTF-8.
        QVERIFY(writeFile(item + "/sub/deep/\xff.bin", QByteArray(30, 'c')));
        QVERIFY(makeFolder(item + "/sub/empty"));
    } else {
        QVERIFY(makeLink("nowhere/at/all", item));
    }

    const RemovalResult result = deletePermanently(item);
    QVERIFY2(result.ok, qPrintable(result.error));
    // Success also requires an empty error text, not just ok being set.
    QVERIFY(result.error.isEmpty());
    QCOMPARE(result.bytesRemoved, bytes);
    QVERIFY(!entryExists(item));
}

void DeleteTest::missingItemFails()
{
    const RemovalResult result = deletePermanently(m_root + "/missing");
    // Removing something that is not there counts as a failure, not as a success with nothing to
    // do.
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.bytesRemoved, 0);
}

void DeleteTest::linksInsideAreRemovedNotFollowed()
{
    const QByteArray outside = m_root + "/outside";
    QVERIFY(writeFile(outside + "/keep.txt", "keep"));
    QVERIFY(writeFile(outside + "/folder/also.txt", "also"));
    const QByteArray item = m_root + "/item";
    // An absolute link to a file, an absolute link to a folder and a relative link one level down
    // all sit inside the item. Removing the item must take the links and leave their targets
    // alone.
    QVERIFY(makeLink(outside + "/keep.txt", item + "/file-link"));
    QVERIFY(makeLink(outside + "/folder", item + "/folder-link"));
    QVERIFY(makeLink("../outside", item + "/sub/relative-link"));

    const RemovalResult result = deletePermanently(item);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(!entryExists(item));
    // Both files outside still hold their text, so no link was followed into them.
    QCOMPARE(readFile(outside + "/keep.txt"), QByteArray("keep"));
    QCOMPARE(readFile(outside + "/folder/also.txt"), QByteArray("also"));
}

void DeleteTest::linkToFolderRemovesOnlyTheLink()
{
    const QByteArray target = m_root + "/target";
    QVERIFY(writeFile(target + "/keep.txt", "keep"));
    const QByteArray link = m_root + "/link";
    QVERIFY(makeLink(target, link));

    // With a trailing slash too: the item is the link, never what it names.
    const RemovalResult result = deletePermanently(link + '/');
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(!entryExists(link));
    // The target folder and its file remain, so only the link went.
    QCOMPARE(readFile(target + "/keep.txt"), QByteArray("keep"));
}

void DeleteTest::entryThatCannotGoFailsAndClaimsOnlyWhatWent_data()
{
    QTest::addColumn<QByteArray>("lock");
    // Root reads any folder, so the unreadable case only means something
    // for an ordinary user; the immutable one holds for root as well.
    QTest::newRow("unreadable subfolder") << QByteArray("unreadable");
    QTest::newRow("immutable subfolder") << QByteArray("immutable");
}

void DeleteTest::entryThatCannotGoFailsAndClaimsOnlyWhatWent()
{
    QFETCH(QByteArray, lock);
    const QByteArray item = m_root + "/item";
    // Files on either side of locked/ show that the removal carries on past the entry it cannot
    // take rather than stopping there.
    QVERIFY(writeFile(item + "/a.bin", QByteArray(100, 'a')));
    QVERIFY(writeFile(item + "/locked/b.bin", QByteArray(50, 'b')));
    QVERIFY(writeFile(item + "/z.bin", QByteArray(7, 'z')));
    const QByteArray locked = item + "/locked";
    if (lock == "unreadable") {
        if (::geteuid() == 0)
            QSKIP("root reads every folder; the immutable case covers root");
        // Mode 0 makes locked/ neither listable nor writable for an ordinary user, so its entries
        // cannot be removed.
        QCOMPARE(::chmod(locked.constData(), 0), 0);
    } else if (!setImmutable(locked, true)) {
        QSKIP("setting the immutable flag needs privileges and a file system that has it");
    }
    // unlock restores the folder so that cleanup's removeTree can take it. The scope guard calls
    // it if a failed check returns early. The explicit call below runs it before b.bin is read,
    // and dismissing the guard keeps it from running a second time.
    const auto unlock = [&] {
        if (lock == "unreadable")
            ::chmod(locked.constData(), 0755);
        else
            setImmutable(locked, false);
    };
    auto unlockOnFailure = qScopeGuard(unlock);

    const RemovalResult result = deletePermanently(item);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    // Everything else went, and only that is counted.
    QCOMPARE(result.bytesRemoved, 107);
    // 107 is a.bin's 100 bytes plus z.bin's 7. The 50 bytes of locked/b.bin stayed and are not
    // claimed, and locked is the only name left in the item.
    QCOMPARE(namesIn(item), QList<QByteArray>{"locked"});
    unlock();
    unlockOnFailure.dismiss();
    // b.bin is unchanged once the folder is accessible again, so nothing inside the lock was
    // touched.
    QCOMPARE(readFile(locked + "/b.bin"), QByteArray(50, 'b'));
}

void DeleteTest::veryDeepTreeIsRemovedWithFewDescriptors()
{
    // Far deeper than PATH_MAX allows to name: built level by level.
    constexpr int depth = 3000;
    const QByteArray item = m_root + "/deep";
    QVERIFY(makeFolder(item));
    int fd = ::open(item.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // Each level is made and opened relative to the descriptor of the level above, so no path
    // longer than one name is ever passed. Closing the old descriptor after opening the next keeps
    // only one open at a time.
    for (int level = 0; level < depth; ++level) {
        QCOMPARE(::mkdirat(fd, "level", 0755), 0);
        const int next = ::openat(fd, "level", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        QVERIFY(fd >= 0);
    }
    // bottom.bin's 5 bytes are the only data in the tree, so bytesRemoved must be 5.
    const int file = ::openat(fd, "bottom.bin", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(file >= 0);
    QCOMPARE(::write(file, "12345", 5), 5);
    ::close(file);
    ::close(fd);

    // Comparing the count of open descriptors before and after shows the removal leaves none open,
    // however many it uses on the way down 3000 levels.
    const int descriptorsBefore = openDescriptorCount();
    const RemovalResult result = deletePermanently(item);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.bytesRemoved, 5);
    QVERIFY(!entryExists(item));
    QCOMPARE(openDescriptorCount(), descriptorsBefore);
}

void DeleteTest::otherMountsAreNeitherEnteredNorRemoved()
{
    // A bind mount shares the device of its source: only the mount id
    // tells that another mount begins.
    const QByteArray outside = m_root + "/outside";
    QVERIFY(writeFile(outside + "/keep.txt", "keep"));
    const QByteArray item = m_root + "/item";
    QVERIFY(writeFile(item + "/own.txt", "own"));
    QVERIFY(makeFolder(item + "/sub/mounted"));
    // std::optional lets the test end the bind mount at a chosen point with reset, and destroying
    // it also ends the mount if a check returns early.
    std::optional<ScopedMount> mount(ScopedMount::bind(outside, item + "/sub/mounted"));
    if (!mount->isMounted())
        QSKIP("mounting needs privileges this run does not have");

    // Deleting the mount point itself fails, and the bound folder's file is left untouched.
    const RemovalResult atMountPoint = deletePermanently(item + "/sub/mounted");
    QVERIFY(!atMountPoint.ok);
    QVERIFY(!atMountPoint.error.isEmpty());
    QCOMPARE(readFile(outside + "/keep.txt"), QByteArray("keep"));

    const RemovalResult around = deletePermanently(item);
    QVERIFY(!around.ok);
    QVERIFY(!around.error.isEmpty());
    // Deleting the item removes own.txt, which is 3 bytes, and then fails at sub/mounted. sub
    // stays because it still holds the mount point.
    QCOMPARE(around.bytesRemoved, 3);
    QCOMPARE(readFile(outside + "/keep.txt"), QByteArray("keep"));
    QCOMPARE(namesIn(item), QList<QByteArray>{"sub"});

    mount.reset(); // the same folder, unmounted, now goes
    const RemovalResult afterwards = deletePermanently(item);
    QVERIFY2(afterwards.ok, qPrintable(afterwards.error));
    QVERIFY(!entryExists(item));
    QCOMPARE(readFile(outside + "/keep.txt"), QByteArray("keep"));
}

QTEST_GUILESS_MAIN(DeleteTest)
#include "tst_delete.moc"
