#include "platform/FileRemoval.h"
#include "support/FileFixture.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;
using namespace nuvrel::testing;

namespace {

QByteArray linkTarget(const QByteArray &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
    return n < 0 ? QByteArray() : QByteArray(buffer, n);
}

// The three lines of a .trashinfo, checked for their fixed parts; returns
// the Path value as written.
QByteArray recordedPath(const QByteArray &infoFile)
{
    const QList<QByteArray> lines = readFile(infoFile).split('\n');
    if (lines.size() != 4 || lines[0] != "[Trash Info]" || !lines[1].startsWith("Path=")
        || !lines[2].startsWith("DeletionDate=") || !lines[3].isEmpty())
        return QByteArray();
    return lines[1].mid(5);
}

QDateTime recordedDeletionDate(const QByteArray &infoFile)
{
    const QList<QByteArray> lines = readFile(infoFile).split('\n');
    if (lines.size() < 3)
        return QDateTime();
    return QDateTime::fromString(QString::fromLatin1(lines[2].mid(13)), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

} // namespace

class TrashTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void movesItemToHomeTrash_data();
    void movesItemToHomeTrash();
    void sameNameAgainGetsAFreeName_data();
    void sameNameAgainGetsAFreeName();
    void missingItemFails();
    void refusesProtectedFolders_data();
    void refusesProtectedFolders();
    void failedRenameLeavesItemAndNoInfo();
    void itemOnAnotherMountUsesThatMountsTrash_data();
    void itemOnAnotherMountUsesThatMountsTrash();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_root;
    QByteArray m_home;
    QByteArray m_trash;
    Locations m_locations;
};

void TrashTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/nuvrel-trash-XXXXXX"));
    QVERIFY(m_dir->isValid());
    m_root = QFile::encodeName(QDir(m_dir->path()).canonicalPath());
    // Expected Path= values below are written out by hand: keep the fixture
    // path free of bytes that would need encoding.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9/_.-]+$")).match(QString::fromLatin1(m_root)).hasMatch());
    m_home = m_root + "/home";
    QVERIFY(makeFolder(m_home));
    m_locations = Locations::at(m_home);
    m_trash = m_home + "/.local/share/Trash";
}

void TrashTest::cleanup()
{
    removeTree(m_root);
    m_dir.reset();
}

void TrashTest::movesItemToHomeTrash_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("encodedName");
    QTest::newRow("file") << QByteArray("file") << QByteArray("notes.txt") << QByteArray("notes.txt");
    QTest::newRow("folder") << QByteArray("folder") << QByteArray("Project") << QByteArray("Project");
    QTest::newRow("dangling link") << QByteArray("link") << QByteArray("gone") << QByteArray("gone");
    QTest::newRow("name not valid UTF-8")
        << QByteArray("file") << QByteArray("\xff\xfe.bin") << QByteArray("%FF%FE.bin");
    QTest::newRow("newline and space in name")
        << QByteArray("file") << QByteArray("two\nlines here.txt") << QByteArray("two%0Alines%20here.txt");
    QTest::newRow("percent sign in name") << QByteArray("file") << QByteArray("100%.txt") << QByteArray("100%25.txt");
}

void TrashTest::movesItemToHomeTrash()
{
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, encodedName);
    const QByteArray item = m_home + "/Documents/" + name;
    if (kind == "file")
        QVERIFY(writeFile(item, "content of " + name));
    else if (kind == "folder")
        QVERIFY(writeFile(item + "/inside.txt", "inside"));
    else
        QVERIFY(makeLink(m_root + "/nowhere", item));

    const QDateTime before = QDateTime::currentDateTime().addMSecs(-QTime::currentTime().msec());
    const RemovalResult result = moveToTrash(item, m_locations);
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(result.error.isEmpty());
    QVERIFY(!entryExists(item));
    QCOMPARE(namesIn(m_trash), (QList<QByteArray>{"files", "info"}));
    QCOMPARE(namesIn(m_trash + "/files"), QList<QByteArray>{name});
    QCOMPARE(namesIn(m_trash + "/info"), QList<QByteArray>{name + ".trashinfo"});
    const QByteArray trashed = m_trash + "/files/" + name;
    if (kind == "file")
        QCOMPARE(readFile(trashed), "content of " + name);
    else if (kind == "folder")
        QCOMPARE(readFile(trashed + "/inside.txt"), QByteArray("inside"));
    else
        QCOMPARE(linkTarget(trashed), m_root + "/nowhere");

    const QByteArray info = m_trash + "/info/" + name + ".trashinfo";
    QCOMPARE(recordedPath(info), m_home + "/Documents/" + encodedName);
    const QDateTime deleted = recordedDeletionDate(info);
    QVERIFY(deleted.isValid());
    QVERIFY(before <= deleted && deleted <= after);
}

void TrashTest::sameNameAgainGetsAFreeName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QList<QByteArray>>("trashNames");
    QTest::newRow("with extension") << QByteArray("report.txt")
                                    << QList<QByteArray>{"report.txt", "report.2.txt", "report.3.txt"};
    QTest::newRow("without extension") << QByteArray("notes") << QList<QByteArray>{"notes", "notes.2", "notes.3"};
    QTest::newRow("hidden name") << QByteArray(".bashrc") << QList<QByteArray>{".bashrc", ".bashrc.2", ".bashrc.3"};
    // The info file adds ".trashinfo" to the name: a long name is shortened
    // in the Trash (never in the recorded Path) so that both fit.
    QTest::newRow("name near the length limit")
        << QByteArray(250, 'x') + ".txt"
        << QList<QByteArray>{QByteArray(241, 'x') + ".txt", QByteArray(239, 'x') + ".2.txt",
                             QByteArray(239, 'x') + ".3.txt"};
}

void TrashTest::sameNameAgainGetsAFreeName()
{
    QFETCH(QByteArray, name);
    QFETCH(QList<QByteArray>, trashNames);
    const QList<QByteArray> origins{"a", "b", "c"};
    for (const QByteArray &origin : origins) {
        const QByteArray item = m_home + '/' + origin + '/' + name;
        QVERIFY(writeFile(item, origin));
        const RemovalResult result = moveToTrash(item, m_locations);
        QVERIFY2(result.ok, qPrintable(result.error));
    }
    QList<QByteArray> expectedInfo;
    for (const QByteArray &trashName : trashNames)
        expectedInfo << trashName + ".trashinfo";
    QList<QByteArray> sortedNames = trashNames;
    std::sort(sortedNames.begin(), sortedNames.end());
    std::sort(expectedInfo.begin(), expectedInfo.end());
    QCOMPARE(namesIn(m_trash + "/files"), sortedNames);
    QCOMPARE(namesIn(m_trash + "/info"), expectedInfo);
    for (int i = 0; i < origins.size(); ++i) {
        QCOMPARE(readFile(m_trash + "/files/" + trashNames[i]), origins[i]);
        QCOMPARE(recordedPath(m_trash + "/info/" + trashNames[i] + ".trashinfo"),
                 m_home + '/' + origins[i] + '/' + name);
    }
}

void TrashTest::missingItemFails()
{
    const RemovalResult result = moveToTrash(m_home + "/missing.txt", m_locations);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(namesIn(m_trash + "/info"), QList<QByteArray>());
}

void TrashTest::refusesProtectedFolders_data()
{
    // ROOT stands for the fixture folder, which holds home/.
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("file system root") << QByteArray("/");
    QTest::newRow("home folder") << QByteArray("ROOT/home");
    QTest::newRow("home folder, trailing slash") << QByteArray("ROOT/home/");
    QTest::newRow("folder holding the home folder") << QByteArray("ROOT");
    QTest::newRow("folder holding the Trash") << QByteArray("ROOT/home/.local/share");
    QTest::newRow("the Trash") << QByteArray("ROOT/home/.local/share/Trash");
    QTest::newRow("the Trash's files") << QByteArray("ROOT/home/.local/share/Trash/files");
    QTest::newRow("an item already in the Trash") << QByteArray("ROOT/home/.local/share/Trash/files/old.txt");
    QTest::newRow("relative path") << QByteArray("home/Documents/keep.txt");
}

void TrashTest::refusesProtectedFolders()
{
    QFETCH(QByteArray, path);
    path.replace("ROOT", m_root);
    QVERIFY(writeFile(m_trash + "/files/old.txt", "old"));
    QVERIFY(makeFolder(m_trash + "/info"));
    QVERIFY(writeFile(m_home + "/Documents/keep.txt", "keep"));

    const RemovalResult result = moveToTrash(path, m_locations);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(readFile(m_trash + "/files/old.txt"), QByteArray("old"));
    QCOMPARE(readFile(m_home + "/Documents/keep.txt"), QByteArray("keep"));
    QCOMPARE(namesIn(m_trash + "/info"), QList<QByteArray>());
}

void TrashTest::failedRenameLeavesItemAndNoInfo()
{
    // A mount point cannot be renamed: the info file written first must go.
    const QByteArray item = m_home + "/Documents/busy";
    QVERIFY(writeFile(item + "/inside.txt", "inside"));
    const ScopedMount mount = ScopedMount::bind(item, item);
    if (!mount.isMounted())
        QSKIP("mounting needs privileges this run does not have");

    const RemovalResult result = moveToTrash(item, m_locations);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(readFile(item + "/inside.txt"), QByteArray("inside"));
    QCOMPARE(namesIn(m_trash + "/files"), QList<QByteArray>());
    QCOMPARE(namesIn(m_trash + "/info"), QList<QByteArray>());
}

void TrashTest::itemOnAnotherMountUsesThatMountsTrash_data()
{
    // UID stands for the user's id; an empty trash means the move is refused.
    QTest::addColumn<QByteArray>("mountKind");
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QByteArray>("trash");
    QTest::newRow("no Trash yet") << QByteArray("tmpfs") << QByteArray() << QByteArray(".Trash-UID");
    QTest::newRow("shared sticky .Trash") << QByteArray("tmpfs") << QByteArray("sticky") << QByteArray(".Trash/UID");
    QTest::newRow(".Trash without sticky bit")
        << QByteArray("tmpfs") << QByteArray("notSticky") << QByteArray(".Trash-UID");
    QTest::newRow(".Trash is a link") << QByteArray("tmpfs") << QByteArray("linkedShared") << QByteArray(".Trash-UID");
    QTest::newRow(".Trash-UID is a link") << QByteArray("tmpfs") << QByteArray("linkedPrivate") << QByteArray();
    QTest::newRow(".Trash-UID open to others") << QByteArray("tmpfs") << QByteArray("openPrivate") << QByteArray();
    QTest::newRow(".Trash-UID of another user") << QByteArray("tmpfs") << QByteArray("foreignPrivate") << QByteArray();
    // Same device as the home Trash, yet a rename across mounts fails: the
    // mount decides, not the device.
    QTest::newRow("bind mount of the home file system")
        << QByteArray("bind") << QByteArray() << QByteArray(".Trash-UID");
}

void TrashTest::itemOnAnotherMountUsesThatMountsTrash()
{
    QFETCH(QByteArray, mountKind);
    QFETCH(QByteArray, setup);
    QFETCH(QByteArray, trash);
    const QByteArray uid = QByteArray::number(::getuid());
    trash.replace("UID", uid);
    const QByteArray top = m_root + "/mnt";
    QVERIFY(makeFolder(top));
    QVERIFY(makeFolder(m_root + "/elsewhere"));
    const ScopedMount mount = mountKind == "bind" ? ScopedMount::bind(m_root + "/elsewhere", top)
                                                  : ScopedMount::tmpfs(top);
    if (!mount.isMounted())
        QSKIP("mounting needs privileges this run does not have");

    const QByteArray privateTrash = top + "/.Trash-" + uid;
    if (setup == "sticky" || setup == "notSticky") {
        QVERIFY(makeFolder(top + "/.Trash"));
        QCOMPARE(::chmod(QByteArray(top + "/.Trash").constData(), setup == "sticky" ? 01777 : 0777), 0);
    } else if (setup == "linkedShared") {
        QVERIFY(makeFolder(top + "/shared"));
        QCOMPARE(::chmod(QByteArray(top + "/shared").constData(), 01777), 0);
        QVERIFY(makeLink("shared", top + "/.Trash"));
    } else if (setup == "linkedPrivate") {
        QVERIFY(makeFolder(top + "/decoy"));
        QCOMPARE(::chmod(QByteArray(top + "/decoy").constData(), 0700), 0);
        QVERIFY(makeLink("decoy", privateTrash));
    } else if (setup == "openPrivate" || setup == "foreignPrivate") {
        QVERIFY(makeFolder(privateTrash));
        QCOMPARE(::chmod(QByteArray(privateTrash).constData(), setup == "openPrivate" ? 0777 : 0700), 0);
        if (setup == "foreignPrivate" && ::chown(privateTrash.constData(), ::getuid() + 4242, ::getgid()) != 0)
            QSKIP("giving a folder to another user needs privileges this run does not have");
    }
    const QByteArray item = top + "/sub/item.txt";
    QVERIFY(writeFile(item, "data"));

    const RemovalResult result = moveToTrash(item, m_locations);
    QVERIFY(!entryExists(m_trash)); // the home Trash is never the way round
    if (trash.isEmpty()) {
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(readFile(item), QByteArray("data"));
        if (setup == "linkedPrivate")
            QCOMPARE(namesIn(top + "/decoy"), QList<QByteArray>());
        return;
    }
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(!entryExists(item));
    QCOMPARE(readFile(top + '/' + trash + "/files/item.txt"), QByteArray("data"));
    // Below a mount's top folder the path is recorded relative to it.
    QCOMPARE(recordedPath(top + '/' + trash + "/info/item.txt.trashinfo"), QByteArray("sub/item.txt"));
    if (trash == ".Trash-" + uid) {
        struct stat st = {};
        QCOMPARE(::lstat(privateTrash.constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }
}

QTEST_GUILESS_MAIN(TrashTest)
#include "tst_trash.moc"
