/*
 * Tests the junk scanner against a temporary home and system root built by the fixture. Each case
 * lays out files of chosen sizes under cache, log and temporary folders, runs scanJunk, and
 * compares the findings, rendered as text lines, with an expected list. Together the cases pin
 * down several rules: the target list and how it depends on the Xcode folder, the strict size
 * floor, and the ordering and ticking of findings. They also cover how odd entries, vanishing
 * folders, byte names, foreign owners, low descriptor limits, mounts and the program's own folders
 * are measured or passed over, and that scans can run concurrently. Cases that need fanotify or
 * mounting skip themselves where these are not permitted.
 */
#include "platform/FileInfo.h"
#include "platform/OwnFolders.h"
#include "scanners/CacheScanner.h"
#include "scanners/FileScanner.h"
#include "support/FileFixture.h"
#include "support/FirstOpenHook.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"

#include <QStandardPaths>
#include <QtConcurrent>
#include <QtTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;
using namespace nuvrel::test;

namespace {

// Sizes here are decimal megabytes. One kMB is also the size floor, which a finding must strictly
// exceed (see sizeFloorIsStrict).
constexpr qint64 kMB = 1'000'000;

// The system root holds /tmp.
struct Fixture : HomeAndRoot
{
    // Builds a new scanner over the fixture's home and root on each call.
    CacheScanner scanner() const { return CacheScanner(services()); }
};

// Renders each item as "path size category safety ticked|unticked". Paths in the home start with
// "~", so expected lines do not depend on the temporary folder; other paths are left whole.
QStringList describe(const QList<CleanableItem> &items, const QByteArray &home)
{
    QStringList lines;
    for (const CleanableItem &item : items) {
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(QString::fromUtf8(item.path.startsWith(home) ? "~" + item.path.mid(home.size()) : item.path))
                     .arg(item.size)
                     .arg(caseName(item.category))
                     .arg(caseName(item.safetyLevel))
                     .arg(item.isSelected ? "ticked" : "unticked");
    }
    return lines;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name, and QtTest runs that slot once per row.
class CacheScannerTest : public QObject
{
    Q_OBJECT
private slots:
    void targetListFollowsXcode_data();
    void targetListFollowsXcode();
    void sizeFloorIsStrict_data();
    void sizeFloorIsStrict();
    void findingsAreSortedTickedAndUnderTheirOwnRow();
    void targetsThatAreNotFoldersYieldNothing();
    void badEntriesKeepEveryFigureTrue();
    void folderVanishingMidWalkIsPassedOver();
    void namesAreKeptAsBytes();
    void otherUsersTemporaryFilesAreNotListed();
    void thousandsOfSubfoldersAreAllMeasured();
    void scansOnBackgroundTasksDoNotInterfere();
    void mountInsideCacheFolderIsNotEntered_data();
    void mountInsideCacheFolderIsNotEntered();
    void nuvrelsOwnFoldersAreNeverOffered();
};

// Without anything at Library/Developer/Xcode, four developer targets drop out, leaving 21 of 25.
// With it there, whether as a folder or as a plain file, all 25 are listed: only the path's
// presence decides, not its kind.
void CacheScannerTest::targetListFollowsXcode_data()
{
    QTest::addColumn<QByteArray>("xcodeKind");
    QTest::addColumn<int>("rows");
    QTest::newRow("no Xcode") << QByteArray() << 21;
    QTest::newRow("Xcode folder") << QByteArray("folder") << 25;
    QTest::newRow("Xcode as a file") << QByteArray("file") << 25;
}

void CacheScannerTest::targetListFollowsXcode()
{
    QFETCH(QByteArray, xcodeKind);
    QFETCH(int, rows);
    Fixture fixture;
    if (xcodeKind == "folder")
        QVERIFY(testing::makeFolder(fixture.inHome("Library/Developer/Xcode")));
    else if (xcodeKind == "file")
        QVERIFY(writeFile(fixture.inHome("Library/Developer/Xcode"), 1));

    // Each target is rendered as "path|category|safety|detail|requiresExistence". Home paths start
    // with "~" and others are cut to be relative to the system root, so the root's tmp shows as
    // "/tmp".
    const QList<ScanTarget> targets = junkTargets(Locations::at(fixture.home, fixture.root));
    QStringList actual;
    for (const ScanTarget &target : targets) {
        const QByteArray path = target.path.startsWith(fixture.home) ? "~" + target.path.mid(fixture.home.size())
                                                                     : target.path.mid(fixture.root.size());
        actual << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(QString::fromUtf8(path), caseName(target.category), caseName(target.safetyLevel),
                           target.detail, target.requiresExistence ? "true" : "false");
    }
    QStringList expected{
        QStringLiteral("~/Library/Caches|cache|safe|Application caches \u2014 regenerated automatically|false"),
        "~/Library/Logs|logs|safe|Old log files|false",
        "/tmp|temp|safe|Temporary files cleared on reboot|false",
        "~/Library/Saved Application State|savedState|safe|Window restore data for apps|false",
        "~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads|mailAttachments|moderate|"
        "Cached mail attachment previews|false",
        QStringLiteral("~/Library/Developer/Xcode/DerivedData|developerCache|safe|"
                       "Xcode build artifacts \u2014 rebuilt on next build|true"),
        QStringLiteral("~/Library/Developer/Xcode/Archives|developerCache|moderate|"
                       "Archived builds \u2014 keep if you need to distribute old versions|true"),
        "~/Library/Developer/Xcode/iOS DeviceSupport|developerCache|moderate|Debug symbols for connected iOS devices|true",
        "~/Library/Developer/CoreSimulator/Caches|developerCache|safe|Simulator caches|true",
        "~/Library/Caches/Homebrew|packageManager|safe|Homebrew download cache|true",
        "~/.npm/_cacache|packageManager|safe|npm package cache|true",
        "~/Library/Caches/pip|packageManager|safe|pip package cache|true",
        "~/Library/Caches/CocoaPods|packageManager|safe|CocoaPods cache|true",
        "~/Library/Caches/org.carthage.CarthageKit|packageManager|safe|Carthage build cache|true",
        "~/Library/Caches/Yarn|packageManager|safe|Yarn package cache|true",
        "~/.gradle/caches|packageManager|safe|Gradle build cache|true",
        // The Linux desktop's own locations follow.
        QStringLiteral("~/.cache|cache|safe|Application caches \u2014 regenerated automatically|false"),
        "/var/tmp|temp|moderate|Temporary files kept across restarts|true",
        "~/.cache/pip|packageManager|safe|pip package cache|true",
        "~/.cache/yarn|packageManager|safe|Yarn package cache|true",
        "~/.cargo/registry/cache|packageManager|safe|Cargo crate cache|true",
        "~/go/pkg/mod/cache/download|packageManager|safe|Go module download cache|true",
        QStringLiteral(
            "~/.m2/repository|packageManager|moderate|Maven repository \u2014 downloaded again when needed|true"),
        QStringLiteral("~/.cache/go-build|developerCache|safe|Go build cache \u2014 rebuilt on next build|true"),
        QStringLiteral(
            "~/.cache/JetBrains|developerCache|moderate|IDE caches and indexes \u2014 rebuilt on next start|true"),
    };
    // The rows value serves only to pick the no-Xcode case here. remove(5, 4) drops entries 5 to 8
    // (DerivedData, Archives, iOS DeviceSupport and CoreSimulator/Caches), so 25 becomes 21.
    if (rows == 21)
        expected.remove(5, 4);
    QCOMPARE(actual, expected);
}

// One row on each side of the floor, for a folder and for a plain file. Exactly kMB is dropped and
// kMB + 1 is reported, so the size comparison is strictly greater than.
void CacheScannerTest::sizeFloorIsStrict_data()
{
    QTest::addColumn<bool>("asFolder");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("reported");
    QTest::newRow("folder over the floor") << true << kMB + 1 << true;
    QTest::newRow("folder at the floor") << true << kMB << false;
    QTest::newRow("file over the floor") << false << kMB + 1 << true;
    QTest::newRow("file at the floor") << false << kMB << false;
}

void CacheScannerTest::sizeFloorIsStrict()
{
    QFETCH(bool, asFolder);
    QFETCH(qint64, size);
    QFETCH(bool, reported);
    Fixture fixture;
    // entry sits directly in ~/Library/Caches, so it becomes a finding of its own under the caches
    // row.
    const QByteArray entry = fixture.inHome("Library/Caches/entry");
    if (asFolder) {
        // The folder's own entry does not count; the subfolder's does.
        QVERIFY(testing::makeFolder(entry + "/sub"));
        // The data file is shrunk by the subfolder entry's own size so that the measured total
        // comes out exactly at size. For example, if ownSize gives 4096 and size is kMB, data gets
        // 995904 bytes.
        const qint64 subfolder = ownSize(entry + "/sub");
        QVERIFY(writeFile(entry + "/sub/data", size - subfolder));
    } else {
        QVERIFY(writeFile(entry, size));
    }
    // Checking the measured size before scanning separates a measuring error from a floor error
    // when this case fails.
    QCOMPARE(CacheScanner::sizeOfItem(entry), size);
    const QList<CleanableItem> items = fixture.scanner().scanJunk();
    QCOMPARE(items.size(), reported ? 1 : 0);
}

// Findings are sorted largest first, and equal sizes keep target order: the log comes before the
// /tmp file. Safe items come ticked and moderate ones unticked. A file inside a package manager's
// folder under Library/Caches appears once, under that package manager's row.
void CacheScannerTest::findingsAreSortedTickedAndUnderTheirOwnRow()
{
    Fixture fixture;
    QVERIFY(testing::makeFolder(fixture.inHome("Library/Developer/Xcode")));
    QVERIFY(writeFile(fixture.inHome("Library/Caches/Homebrew/bottle.tar.gz"), 3 * kMB));
    QVERIFY(writeFile(fixture.inHome("Library/Caches/pip/wheel"), 2 * kMB));
    QVERIFY(writeFile(fixture.inHome("Library/Logs/app.log"), 5 * kMB));
    QVERIFY(writeFile(fixture.root + "/tmp/scratch", 5 * kMB)); // same size as the log: found later
    // Called after writing into the system root's tmp, as in the other cases that expect temporary
    // findings there.
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    QVERIFY(writeFile(fixture.inHome("Library/Containers/com.apple.mail/Data/Library/Mail Downloads/a.pdf"), 4 * kMB));
    QVERIFY(writeFile(fixture.inHome("Library/Developer/Xcode/Archives/old.xcarchive"), 6 * kMB));
    QVERIFY(writeFile(fixture.inHome("Library/Developer/Xcode/iOS DeviceSupport/17.0"), 7 * kMB));
    QVERIFY(writeFile(fixture.inHome("Library/Developer/Xcode/DerivedData/App-abc"), 8 * kMB));
    QVERIFY(writeFile(fixture.inHome("Library/Developer/CoreSimulator/Caches/dyld"), 9 * kMB));
    // 2 * kMB + 1 places the .gradle file between the 3 MB and 2 MB files even though its target
    // row comes after both. The order follows size, not target rows.
    QVERIFY(writeFile(fixture.inHome(".gradle/caches/modules"), 2 * kMB + 1));

    const CacheScanner scanner = fixture.scanner();
    const QList<CleanableItem> items = scanner.scanJunk();
    // describe shortens only the home, so the expected /tmp line gets the fixture root put in
    // front of it before comparing.
    QCOMPARE(describe(items, fixture.home),
             (QStringList{
                  "~/Library/Developer/CoreSimulator/Caches/dyld 9000000 developerCache safe ticked",
                  "~/Library/Developer/Xcode/DerivedData/App-abc 8000000 developerCache safe ticked",
                  "~/Library/Developer/Xcode/iOS DeviceSupport/17.0 7000000 developerCache moderate unticked",
                  "~/Library/Developer/Xcode/Archives/old.xcarchive 6000000 developerCache moderate unticked",
                  "~/Library/Logs/app.log 5000000 logs safe ticked",
                  "/tmp/scratch 5000000 temp safe ticked",
                  "~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads/a.pdf 4000000 mailAttachments "
                  "moderate unticked",
                  // A package manager's folder belongs to its own row, not
                  // also to the caches row that holds it.
                  "~/Library/Caches/Homebrew/bottle.tar.gz 3000000 packageManager safe ticked",
                  "~/.gradle/caches/modules 2000001 packageManager safe ticked",
                  "~/Library/Caches/pip/wheel 2000000 packageManager safe ticked",
              })
                 .replaceInStrings("/tmp/", QString::fromUtf8(fixture.root) + "/tmp/"));
    // No finding carries an access time here. Each name is the display form of the last component
    // of its path.
    for (const CleanableItem &item : items) {
        QVERIFY(!item.lastAccessed);
        QCOMPARE(item.name, displayName(fileName(item.path)));
    }
    // The detail text is the one of the target row that found the item, here CoreSimulator/Caches.
    QCOMPARE(items.front().detail, QStringLiteral("Simulator caches"));
    // Every scan draws new ids.
    QVERIFY(scanner.scanJunk().front().id != items.front().id);
}

// A target that exists as a plain file yields nothing. So does a target that needs the Xcode
// folder when that folder is missing.
void CacheScannerTest::targetsThatAreNotFoldersYieldNothing()
{
    Fixture fixture;
    // A file where a folder is expected: listed nowhere, measured never.
    QVERIFY(writeFile(fixture.inHome("Library/Logs"), 3 * kMB));
    // This target requires existence and the path does exist, but as a file. It is still skipped,
    // so existence alone is not enough.
    QVERIFY(writeFile(fixture.inHome(".npm/_cacache"), 3 * kMB));
    // Rows that need Xcode stay out without it, however big their folders are.
    QVERIFY(writeFile(fixture.inHome("Library/Developer/CoreSimulator/Caches/dyld"), 9 * kMB));
    // The 9 MB file is far over the floor, yet nothing is found because no Xcode folder was made.
    QVERIFY(fixture.scanner().scanJunk().isEmpty());
}

// One cache folder holds a fifo, a socket, possibly a device node, a link to a 500 MB folder and
// an unreadable 50 MB folder. Each of these must count only by its own entry size. Only the plain
// 1 MB data file adds its contents.
void CacheScannerTest::badEntriesKeepEveryFigureTrue()
{
    Fixture fixture;
    const QByteArray app = fixture.inHome("Library/Caches/app");
    const QByteArray elsewhere = fixture.dir.path() + "/elsewhere";
    QVERIFY(writeFile(elsewhere + "/huge", 500 * kMB));
    QVERIFY(writeFile(app + "/data", kMB));
    QVERIFY(makeFifo(app + "/fifo"));
    QVERIFY(makeSocket(app + "/sock"));
    // Making a device node may not be permitted. When it fails, the node is simply left out of the
    // expected sum.
    const bool device = makeCharacterDevice(app + "/null");
    QVERIFY(testing::makeLink(elsewhere, app + "/link-to-huge-folder"));
    QVERIFY(writeFile(app + "/locked/secret", 50 * kMB));
    // Mode 0 makes the folder unreadable, so its 50 MB must stay out of the total. The mode is set
    // back to 0755 only after the scan.
    QVERIFY(::chmod((app + "/locked").constData(), 0) == 0);
    // A cache child that is itself a link to the huge folder counts as the link.
    QVERIFY(testing::makeLink(elsewhere, fixture.inHome("Library/Caches/link")));

    // The expected total is 1 MB of data plus the own size of each special entry, the link and the
    // locked folder. The 500 MB behind the link and the 50 MB inside locked are left out.
    qint64 expected = kMB + ownSize(app + "/fifo") + ownSize(app + "/sock") + ownSize(app + "/link-to-huge-folder")
        + ownSize(app + "/locked") + (device ? ownSize(app + "/null") : 0);
    QList<CleanableItem> items;
    {
        // Scoped to this block. Both the scan and the measurement of the unreadable folder run
        // inside it, before the mode is restored.
        WithoutFileAccessOverride asOrdinaryUser;
        items = fixture.scanner().scanJunk();
        // A folder that cannot be read measures 0; its entry still counts above.
        QCOMPARE(CacheScanner::sizeOfItem(app + "/locked"), 0);
    }
    QVERIFY(::chmod((app + "/locked").constData(), 0755) == 0);
    // app is the only finding. The link placed directly in the caches folder measures only its own
    // entry, which is far below the floor.
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.front().path, app);
    QCOMPARE(items.front().size, expected);
    QCOMPARE(CacheScanner::sizeOfItem(fixture.inHome("Library/Caches/link")),
             ownSize(fixture.inHome("Library/Caches/link")));
    if (!device)
        qInfo("device node not made here (no right to make devices)");
}

// A fanotify hook deletes one sibling folder the moment the other is first opened. The scanner
// thus meets a folder that was listed but is gone when it is entered, and the scan must carry on
// and count what remains.
void CacheScannerTest::folderVanishingMidWalkIsPassedOver()
{
    Fixture fixture;
    const QByteArray app = fixture.inHome("Library/Caches/app");
    QVERIFY(writeFile(app + "/a/data", 2 * kMB));
    QVERIFY(writeFile(app + "/b/data", 3 * kMB));
    // Both folders were listed, so both own entry sizes are expected. Only the data of the folder
    // that was actually entered is added.
    const qint64 entries = ownSize(app + "/a") + ownSize(app + "/b");
    // Whichever of a and b is entered first, the other is deleted after it
    // was listed and before it is entered.
    QByteArray entered;
    FirstOpenHook hook({app + "/a", app + "/b"}, [&](const QByteArray &opened) {
        entered = opened;
        const QByteArray other = app + (opened.endsWith("/a") ? "/b" : "/a");
        ::unlink(other + "/data");
        ::rmdir(other);
    });
    // Without fanotify permission the race cannot be staged, so the case is skipped rather than
    // failed.
    if (!hook.isActive())
        QSKIP("fanotify is not permitted here");

    const QList<CleanableItem> items = fixture.scanner().scanJunk();
    QVERIFY(entered == app + "/a" || entered == app + "/b");
    QCOMPARE(items.size(), 1);
    // For example, if a was entered first, the total is both entry sizes plus a's 2 MB. b's 3 MB
    // went with b.
    QCOMPARE(items.front().size, entries + (entered.endsWith("/a") ? 2 * kMB : 3 * kMB));
}

// Paths are kept byte for byte: a newline and invalid UTF-8 bytes survive in item.path. The
// display name turns each invalid byte into U+FFFD.
void CacheScannerTest::namesAreKeptAsBytes()
{
    Fixture fixture;
    const QByteArray newline = fixture.inHome("Library/Caches/two\nlines");
    const QByteArray invalid = fixture.inHome("Library/Caches/bad-\xff\xfe.bin");
    QVERIFY(writeFile(newline + "/blob", 2 * kMB));
    QVERIFY(writeFile(invalid, 3 * kMB));
    const QList<CleanableItem> items = fixture.scanner().scanJunk();
    QCOMPARE(items.size(), 2);
    // The 3 MB file sorts before the 2 MB folder.
    QCOMPARE(items[0].path, invalid);
    QCOMPARE(items[0].name, QStringLiteral("bad-\ufffd\ufffd.bin"));
    QCOMPARE(items[1].path, newline);
    QCOMPARE(items[1].name, QStringLiteral("two\nlines"));
    // The folder's own entry is not counted, so its total is the blob alone.
    QCOMPARE(items[1].size, 2 * kMB);
}

// Under the temporary folders, entries owned by another user are left out, whether they are
// folders or files. Under the home's .cache, ownership does not matter.
void CacheScannerTest::otherUsersTemporaryFilesAreNotListed()
{
    Fixture fixture;
    // Any uid other than the test's own serves; it only has to differ.
    const uid_t someoneElse = ::geteuid() + 1000;
    for (const char *folder : {"/tmp", "/var/tmp"}) {
        QVERIFY(writeFile(fixture.root + folder + "/mine/data", 2 * kMB));
        QVERIFY(writeFile(fixture.root + folder + "/theirs/data", 3 * kMB));
        QVERIFY(writeFile(fixture.root + folder + "/their-file", 4 * kMB));
        QCOMPARE(::lchown(fixture.root + folder + "/theirs", someoneElse, -1), 0);
        QCOMPARE(::lchown(fixture.root + folder + "/their-file", someoneElse, -1), 0);
    }
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    // A cache in the user's own home is theirs whoever owns a file in it.
    QVERIFY(writeFile(fixture.home + "/.cache/shared-build", 5 * kMB));
    QCOMPARE(::lchown(fixture.home + "/.cache/shared-build", someoneElse, -1), 0);

    QStringList paths;
    for (const CleanableItem &item : fixture.scanner().scanJunk())
        paths << QString::fromUtf8(item.path.mid(fixture.dir.path().size()));
    // Paths are relative to the fixture's temporary folder, in which the home is /home and the
    // system root is /root. The 5 MB cache file comes first, then the two 2 MB "mine" folders in
    // target order.
    QCOMPARE(paths, QStringList({"/home/.cache/shared-build", "/root/tmp/mine", "/root/var/tmp/mine"}));
}

// 1500 temporary subfolders are scanned with the open-file limit lowered to 256. The walk must not
// hold one descriptor per folder, and every folder must still be measured.
void CacheScannerTest::thousandsOfSubfoldersAreAllMeasured()
{
    Fixture fixture;
    const int folders = 1500;
    for (int i = 0; i < folders; ++i)
        QVERIFY(writeFile(fixture.root + "/tmp/session-" + QByteArray::number(i) + "/data", kMB + 1 + i));
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    // Far fewer descriptors than subfolders.
    rlimit saved{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
    rlimit reduced = saved;
    reduced.rlim_cur = 256;
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &reduced) == 0);
    const QList<CleanableItem> items = fixture.scanner().scanJunk();
    // The limit is restored before any comparison, so a failing check below cannot return early
    // and leave it lowered.
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &saved) == 0);

    QCOMPARE(items.size(), folders);
    for (int i = 0; i < folders; ++i)
        QCOMPARE(items[i].size, kMB + folders - i);
}

// Takes one scan of each kind as a baseline, then runs three cache scans and three large-file
// scans at once on the thread pool. Every result must equal the baseline, order included.
void CacheScannerTest::scansOnBackgroundTasksDoNotInterfere()
{
    Fixture fixture;
    for (int i = 0; i < 30; ++i) {
        // Sizes step by 1000 bytes so that every sorted order is fully determined.
        QVERIFY(writeFile(fixture.inHome("Library/Caches/app%1/x/y/data").replace("%1", QByteArray::number(i)),
                          kMB + i * 1000));
        QVERIFY(writeFile(fixture.inHome("Documents/d%1/film").replace("%1", QByteArray::number(i)), kMB + i * 1000));
    }
    const PlatformServices services = fixture.services();
    const CacheScanner cacheScanner(services);
    const FileScanner fileScanner(services);
    const QStringList junk = describe(cacheScanner.scanJunk(), fixture.home);
    const QStringList large = describe(fileScanner.findLargeFiles(kMB), fixture.home);
    QCOMPARE(junk.size(), 30);
    QCOMPARE(large.size(), 30);

    QList<QFuture<QList<CleanableItem>>> junkScans, largeScans;
    for (int i = 0; i < 3; ++i) {
        // The lambdas capture the scanners by reference. That holds because every future's result
        // is taken before this function returns.
        junkScans << QtConcurrent::run([&cacheScanner] { return cacheScanner.scanJunk(); });
        largeScans << QtConcurrent::run([&fileScanner] { return fileScanner.findLargeFiles(kMB); });
    }
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(describe(junkScans[i].result(), fixture.home), junk);
        QCOMPARE(describe(largeScans[i].result(), fixture.home), large);
    }
}

// The subfolder is mounted either with a fresh tmpfs or with a bind mount of a folder on the same
// file system. In the bind row the device does not change, so a mount must still be noticed
// without a device change.
void CacheScannerTest::mountInsideCacheFolderIsNotEntered_data()
{
    QTest::addColumn<bool>("bind");
    QTest::newRow("another file system") << false;
    QTest::newRow("bind mount of the same file system") << true;
}

void CacheScannerTest::mountInsideCacheFolderIsNotEntered()
{
    QFETCH(bool, bind);
    Fixture fixture;
    const QByteArray app = fixture.inHome("Library/Caches/app");
    const QByteArray source = fixture.dir.path() + "/source";
    QVERIFY(writeFile(app + "/data", 2 * kMB));
    QVERIFY(writeFile(source + "/mounted-data", 40 * kMB));
    QVERIFY(testing::makeFolder(app + "/mnt"));
    QVERIFY(testing::makeFolder(fixture.inHome("Library/Caches/direct")));
    testing::ScopedMount mount = bind ? testing::ScopedMount::bind(source, app + "/mnt")
                                      : testing::ScopedMount::tmpfs(app + "/mnt");
    // Where mounting is not permitted, the case is skipped rather than failed.
    if (!mount.isMounted())
        QSKIP("mounting is not permitted here");
    // A tmpfs starts empty, so its 40 MB is written after mounting. The bind mount already shows
    // the source's file.
    if (!bind)
        QVERIFY(writeFile(app + "/mnt/mounted-data", 40 * kMB));
    // A mount right inside a target: only its own entry, which the floor drops.
    testing::ScopedMount direct = testing::ScopedMount::bind(source, fixture.inHome("Library/Caches/direct"));
    QVERIFY(direct.isMounted());

    const QList<CleanableItem> items = fixture.scanner().scanJunk();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.front().path, app);
    // The total is 2 MB of data plus the mount point's own entry. The 40 MB seen through the mount
    // stays out.
    QCOMPARE(items.front().size, 2 * kMB + ownSize(app + "/mnt"));
}

// The program's own cache, state, data and settings folders are never offered. Neither is a folder
// that contains the program's cache.
void CacheScannerTest::nuvrelsOwnFoldersAreNeverOffered()
{
    Fixture fixture;
    // Where Qt puts the application's caches (QML and shader caches among
    // them), asked as the application asks, in the fixture's home.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedCacheHome = qgetenv("XDG_CACHE_HOME");
    // HOME points at the fixture and XDG_CACHE_HOME is cleared, so QStandardPaths gives a cache
    // path built from the organization and application names inside the fixture's ~/.cache.
    qputenv("HOME", fixture.home);
    qunsetenv("XDG_CACHE_HOME");
    QCoreApplication::setOrganizationName(QStringLiteral("Nuvrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Nuvrel"));
    const QByteArray appCache = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    // Restores the environment on every exit, including a failed check. isNull tells a variable
    // that was absent from one that was set, so an absent one is unset again.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        if (savedCacheHome.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", savedCacheHome);
    });
    // The shader-cache file is written inside the program's cache, the path QStandardPaths gave
    // above.
    QVERIFY2(appCache.startsWith(fixture.home + "/.cache/"), appCache.constData());
    QVERIFY(writeFile(appCache + "/qtshadercache-x86_64-little_endian-lp64/0a1b", 2 * kMB));
    QVERIFY(writeFile(fixture.inHome(".cache/nuvrel-cli/state"), 2 * kMB));
    QVERIFY(writeFile(fixture.inHome(".cache/other-app/blob"), 2 * kMB));
    QVERIFY(writeFile(fixture.inHome(".local/share/Nuvrel/data"), 10));
    QVERIFY(writeFile(fixture.inHome(".config/Nuvrel/Nuvrel.conf"), 10));

    QStringList paths;
    for (const CleanableItem &item : fixture.scanner().scanJunk())
        paths << QString::fromUtf8(item.path.mid(fixture.home.size()));
    // Only other-app is offered. The Nuvrel and nuvrel-cli cache folders are the program's own,
    // and the data and config files lie under no junk target.
    QCOMPARE(paths, QStringList{"/.cache/other-app"});
    QList<QByteArray> own = nuvrelOwnFolders(Locations::at(fixture.home, fixture.root));
    // The order of the own folders is not part of the check, so they are sorted before comparing.
    std::sort(own.begin(), own.end());
    QCOMPARE(own,
             (QList<QByteArray>{fixture.inHome(".cache/Nuvrel"), fixture.inHome(".cache/nuvrel-cli"),
                                fixture.inHome(".config/Nuvrel"), fixture.inHome(".local/share/Nuvrel")}));

    // A cache home inside ~/.cache: the folder that holds Nuvrel's cache is
    // not offered whole.
    qputenv("XDG_CACHE_HOME", fixture.inHome(".cache/xdg"));
    // With the cache home moved to ~/.cache/xdg, the program's cache lies at
    // ~/.cache/xdg/Nuvrel/Nuvrel. Offering xdg as one item would take that cache along, so xdg
    // must not appear.
    QVERIFY(writeFile(fixture.inHome(".cache/xdg/Nuvrel/Nuvrel/qmlcache/main.qmlc"), 2 * kMB));
    paths.clear();
    for (const CleanableItem &item : fixture.scanner().scanJunk())
        paths << QString::fromUtf8(item.path.mid(fixture.home.size()));
    QCOMPARE(paths, QStringList{"/.cache/other-app"});
}

QTEST_GUILESS_MAIN(CacheScannerTest)
#include "tst_cache_scanner.moc"
