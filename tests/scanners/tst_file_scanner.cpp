#include "platform/FileInfo.h"
#include "scanners/FileScanner.h"
#include "support/FileFixture.h"
#include "support/FirstOpenHook.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"

#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>

using namespace nuvrel;
using namespace nuvrel::test;

namespace {

constexpr qint64 kMinimum = 50'000'000;

struct Fixture
{
    FixtureFolder dir;
    QByteArray home = dir.path() + "/home";

    Fixture() { testing::makeFolder(home); }
    QByteArray inHome(const QByteArray &relative) const { return home + '/' + relative; }
    QList<CleanableItem> find(qint64 minimum = kMinimum) const
    {
        PlatformServices services;
        services.locations = Locations::at(home, dir.path() + "/root");
        return FileScanner(services).findLargeFiles(minimum);
    }
    // "relative-path size" lines, in result order.
    QStringList found(qint64 minimum = kMinimum) const
    {
        QStringList lines;
        for (const CleanableItem &item : find(minimum))
            lines << QString::fromUtf8(item.path.mid(home.size() + 1)) + ' ' + QString::number(item.size);
        return lines;
    }
};

} // namespace

class FileScannerTest : public QObject
{
    Q_OBJECT
private slots:
    void minimumSizeIsIncluded_data();
    void minimumSizeIsIncluded();
    void onlyVisibleRegularFilesOutsidePackagesAreFound();
    void equalSizesKeepTheOrderFound();
    void personalFoldersAreThoseTheUserNamed();
    void itemsCarryTheFileAttributes();
    void unreadableFoldersAndMountsArePassedOver();
    void folderVanishingMidWalkIsPassedOver();
};

void FileScannerTest::minimumSizeIsIncluded_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("found");
    QTest::newRow("exactly the minimum") << kMinimum << true;
    QTest::newRow("one byte less") << kMinimum - 1 << false;
}

void FileScannerTest::minimumSizeIsIncluded()
{
    QFETCH(qint64, size);
    QFETCH(bool, found);
    Fixture fixture;
    // The four roots before Music are missing: that stops nothing.
    QVERIFY(writeFile(fixture.inHome("Music/file.flac"), size));
    QCOMPARE(fixture.find().size(), found ? 1 : 0);
}

void FileScannerTest::onlyVisibleRegularFilesOutsidePackagesAreFound()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome("Downloads/keep.iso"), 60'000'000));
    QVERIFY(writeFile(fixture.inHome("Downloads/Tool.app/Contents/huge.bin"), 2'000'000'000));
    QVERIFY(writeFile(fixture.inHome("Downloads/Notes.RTFD/huge.bin"), 2'000'000'000)); // any letter case
    QVERIFY(writeFile(fixture.inHome("Downloads/.hidden.iso"), 70'000'000));
    QVERIFY(writeFile(fixture.inHome("Documents/.stash/inside.iso"), 70'000'000));
    QVERIFY(writeFile(fixture.inHome("Pictures/photo-archive.zip"), 70'000'000));
    QVERIFY(writeFile(fixture.inHome("Library/cache.db"), 70'000'000));
    QVERIFY(writeFile(fixture.inHome("big-in-home.iso"), 70'000'000));
    QVERIFY(testing::makeLink(fixture.inHome("Downloads/keep.iso"), fixture.inHome("Desktop/link.iso")));
    QVERIFY(makeFifo(fixture.inHome("Desktop/fifo")));
    QVERIFY(makeSocket(fixture.inHome("Desktop/sock")));
    makeCharacterDevice(fixture.inHome("Desktop/null"));
    // A link to a folder elsewhere is not followed, even to a big file.
    QVERIFY(writeFile(fixture.dir.path() + "/elsewhere/huge.iso", 90'000'000));
    QVERIFY(testing::makeLink(fixture.dir.path() + "/elsewhere", fixture.inHome("Movies/linked")));
    // A package name on a file does not hide it: only folders are packages.
    QVERIFY(writeFile(fixture.inHome("Music/set.band"), 55'000'000));
    QCOMPARE(fixture.found(), (QStringList{"Downloads/keep.iso 60000000", "Music/set.band 55000000"}));
}

void FileScannerTest::equalSizesKeepTheOrderFound()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome("Music/m.mp3"), 60'000'000));
    QVERIFY(writeFile(fixture.inHome("Documents/deep/er/d.pdf"), 60'000'000));
    QVERIFY(writeFile(fixture.inHome("Documents/top.pdf"), 90'000'000));
    QVERIFY(writeFile(fixture.inHome("Desktop/s.mov"), 60'000'000));
    QVERIFY(writeFile(fixture.inHome("Downloads/a.zip"), 60'000'000));
    QVERIFY(writeFile(fixture.inHome("Movies/f.mkv"), 80'000'000));
    // By size; equal sizes in root order (Downloads, Documents, Desktop,
    // Music, …), then in walk order.
    QCOMPARE(fixture.found(),
             (QStringList{"Documents/top.pdf 90000000", "Movies/f.mkv 80000000", "Downloads/a.zip 60000000",
                          "Documents/deep/er/d.pdf 60000000", "Desktop/s.mov 60000000", "Music/m.mp3 60000000"}));
}

// ~/Videos is walked, and a localized home's folders by the names
// user-dirs.dirs gives them; the pictures folder is left to the photo scan.
void FileScannerTest::personalFoldersAreThoseTheUserNamed()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome("Videos/clip.mkv"), 60'000'000));
    QVERIFY(writeFile(fixture.inHome("Pictures/big.tiff"), 60'000'000));
    QCOMPARE(fixture.found(), QStringList{"Videos/clip.mkv 60000000"});

    QVERIFY(testing::writeFile(fixture.inHome(".config/user-dirs.dirs"),
                               "XDG_VIDEOS_DIR=\"$HOME/Filme\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    QVERIFY(writeFile(fixture.inHome("Filme/film.mkv"), 70'000'000));
    QVERIFY(writeFile(fixture.inHome("Bilder/scan.tiff"), 80'000'000));
    // The folders the file names instead are the user's own: "Videos" and
    // "Pictures" are just folders now.
    QCOMPARE(fixture.found(), QStringList{"Filme/film.mkv 70000000"});
}

void FileScannerTest::itemsCarryTheFileAttributes()
{
    Fixture fixture;
    const QByteArray newline = fixture.inHome("Documents/two\nlines.mov");
    const QByteArray invalid = fixture.inHome("Documents/bad-\xff.mov");
    QVERIFY(writeFile(newline, 70'000'000));
    QVERIFY(writeFile(invalid, 60'000'000));
    const timespec times[2] = {{1'600'000'000, 0}, {1'500'000'000, 0}}; // access, modification
    QVERIFY(::utimensat(AT_FDCWD, newline.constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
    // A mount that records access dates.
    QVERIFY(
        testing::writeFile(fixture.dir.path() + "/root/proc/self/mountinfo", mountinfoLine(newline, "rw,relatime")));

    const QList<CleanableItem> items = fixture.find();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].path, newline);
    QCOMPARE(items[0].name, QStringLiteral("two\nlines.mov"));
    QCOMPARE(items[0].size, 70'000'000);
    QCOMPARE(items[0].category, Category::largeFile);
    QCOMPARE(items[0].safetyLevel, SafetyLevel::safe);
    QVERIFY(!items[0].isSelected);
    QVERIFY(items[0].detail.isEmpty());
    QCOMPARE(items[0].lastAccessed, std::optional(QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC)));
    QCOMPARE(items[1].path, invalid);
    QCOMPARE(items[1].name, QStringLiteral("bad-\ufffd.mov"));
    QVERIFY(fixture.find().front().id != items[0].id);
}

void FileScannerTest::unreadableFoldersAndMountsArePassedOver()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome("Downloads/real/keep.iso"), 60'000'000));
    QVERIFY(writeFile(fixture.inHome("Documents/locked/secret.iso"), 60'000'000));
    QVERIFY(writeFile(fixture.inHome("Documents/open.iso"), 61'000'000));
    QVERIFY(::chmod(fixture.inHome("Documents/locked").constData(), 0) == 0);
    // The same folder again through a bind mount, and a separate file system.
    QVERIFY(testing::makeFolder(fixture.inHome("Desktop/again")));
    QVERIFY(testing::makeFolder(fixture.inHome("Movies/ramdisk")));
    testing::ScopedMount bind = testing::ScopedMount::bind(fixture.inHome("Downloads/real"),
                                                           fixture.inHome("Desktop/again"));
    testing::ScopedMount tmpfs = testing::ScopedMount::tmpfs(fixture.inHome("Movies/ramdisk"));
    const bool mounted = bind.isMounted() && tmpfs.isMounted();
    if (mounted)
        QVERIFY(writeFile(fixture.inHome("Movies/ramdisk/film.mkv"), 60'000'000));

    QStringList found;
    {
        WithoutFileAccessOverride asOrdinaryUser;
        found = fixture.found();
    }
    QVERIFY(::chmod(fixture.inHome("Documents/locked").constData(), 0755) == 0);
    QCOMPARE(found, (QStringList{"Documents/open.iso 61000000", "Downloads/real/keep.iso 60000000"}));
    if (!mounted)
        QSKIP("mounting is not permitted here: only the unreadable folder was checked");
}

void FileScannerTest::folderVanishingMidWalkIsPassedOver()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome("Documents/a/first.iso"), 60'000'000));
    QVERIFY(writeFile(fixture.inHome("Documents/b/second.iso"), 70'000'000));
    QVERIFY(writeFile(fixture.inHome("Music/kept.flac"), 80'000'000));
    // Whichever folder is entered first, the other one is deleted after it
    // was listed and before it is entered.
    QByteArray entered;
    FirstOpenHook hook({fixture.inHome("Documents/a"), fixture.inHome("Documents/b")}, [&](const QByteArray &opened) {
        entered = opened;
        const bool a = opened.endsWith("/a");
        ::unlink(fixture.inHome(a ? "Documents/b/second.iso" : "Documents/a/first.iso"));
        ::rmdir(fixture.inHome(a ? "Documents/b" : "Documents/a"));
    });
    if (!hook.isActive())
        QSKIP("fanotify is not permitted here");

    const QStringList found = fixture.found();
    QVERIFY(!entered.isEmpty());
    QCOMPARE(
        found,
        (QStringList{"Music/kept.flac 80000000",
                     entered.endsWith("/a") ? "Documents/a/first.iso 60000000" : "Documents/b/second.iso 70000000"}));
}

QTEST_GUILESS_MAIN(FileScannerTest)
#include "tst_file_scanner.moc"
