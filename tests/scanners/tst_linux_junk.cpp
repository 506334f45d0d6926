#include "platform/FileInfo.h"
#include "scanners/CacheScanner.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"

#include <QtTest>
#include <sys/stat.h>

using namespace nuvrel;
using namespace nuvrel::test;

namespace {

constexpr qint64 kMB = 1'000'000;

// A Linux home; the system root holds /var/tmp, whose fresh entries may go.
struct Fixture : HomeAndRoot
{
    Fixture() { cleanTemporaryFilesAtAnyAge(root); }
    QList<CleanableItem> scan() const { return CacheScanner(services()).scanJunk(); }
    // "path size category safety ticked name | detail", paths relative to
    // the fixture's home ("~") or system root ("/").
    QStringList describe(const QList<CleanableItem> &items) const
    {
        QStringList lines;
        for (const CleanableItem &item : items) {
            const QByteArray path = item.path.startsWith(home + '/') ? "~" + item.path.mid(home.size())
                                                                     : item.path.mid(root.size());
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6 | %7")
                         .arg(QString::fromUtf8(path))
                         .arg(item.size)
                         .arg(caseName(item.category), caseName(item.safetyLevel),
                              item.isSelected ? "ticked" : "unticked", item.name, item.detail);
        }
        return lines;
    }
};

const QString kAppCaches = QStringLiteral("Application caches \u2014 regenerated automatically");

} // namespace

class LinuxJunkTest : public QObject
{
    Q_OBJECT
private slots:
    void everyLinuxLocationIsFoundWithItsRow();
    void flatpakCachesAreRowsOfTheirOwn();
    void sizeFloorIsStrict_data();
    void sizeFloorIsStrict();
    void rowFolderThatIsAFileYieldsNothing_data();
    void rowFolderThatIsAFileYieldsNothing();
    void unreadableFoldersArePassedOver();
    void linksInPlaceOfCacheFolders();
};

void LinuxJunkTest::everyLinuxLocationIsFoundWithItsRow()
{
    Fixture fixture;
    // Distinct sizes, so that the order shows the sort. A ~/.cache child that
    // is another row's folder is listed under that row only: JetBrains'
    // caches stay unticked, and nothing is counted twice.
    QVERIFY(writeFile(fixture.inHome(".cache/thumbnails/large/a.png"), 2 * kMB + 1));
    QVERIFY(writeFile(fixture.root + "/var/tmp/kept-build", 20 * kMB));
    QVERIFY(writeFile(fixture.inHome(".cache/pip/http/wheel"), 3 * kMB));
    QVERIFY(writeFile(fixture.inHome(".cache/yarn/v6"), 4 * kMB));
    QVERIFY(writeFile(fixture.inHome(".cargo/registry/cache/index.crates.io-6f17d22bba15001f"), 5 * kMB));
    QVERIFY(writeFile(fixture.inHome("go/pkg/mod/cache/download/golang.org"), 6 * kMB));
    QVERIFY(writeFile(fixture.inHome(".m2/repository/org"), 7 * kMB));
    QVERIFY(writeFile(fixture.inHome(".cache/go-build/00"), 8 * kMB));
    QVERIFY(writeFile(fixture.inHome(".cache/JetBrains/IdeaIC2024.1"), 9 * kMB));
    // Small entries stay below the floor in every row.
    QVERIFY(writeFile(fixture.inHome(".cache/fontconfig"), kMB));
    QVERIFY(writeFile(fixture.root + "/var/tmp/small", 10));

    const QList<CleanableItem> items = fixture.scan();
    QCOMPARE(
        fixture.describe(items),
        (QStringList{
            "/var/tmp/kept-build 20000000 temp moderate unticked kept-build | Temporary files kept across restarts",
            QStringLiteral("~/.cache/JetBrains/IdeaIC2024.1 9000000 developerCache moderate unticked "
                           "IdeaIC2024.1 | IDE caches and indexes \u2014 rebuilt on next start"),
            QStringLiteral("~/.cache/go-build/00 8000000 developerCache safe ticked 00 | "
                           "Go build cache \u2014 rebuilt on next build"),
            QStringLiteral("~/.m2/repository/org 7000000 packageManager moderate unticked org | "
                           "Maven repository \u2014 downloaded again when needed"),
            "~/go/pkg/mod/cache/download/golang.org 6000000 packageManager safe ticked golang.org | "
            "Go module download cache",
            "~/.cargo/registry/cache/index.crates.io-6f17d22bba15001f 5000000 packageManager safe ticked "
            "index.crates.io-6f17d22bba15001f | Cargo crate cache",
            "~/.cache/yarn/v6 4000000 packageManager safe ticked v6 | Yarn package cache",
            QStringLiteral("~/.cache/pip/http %1 packageManager safe ticked http | pip package cache").arg(3 * kMB),
            // Not a picture: no source can be told, so it is kept unticked.
            QStringLiteral("~/.cache/thumbnails %1 cache safe unticked Thumbnails | ").arg(2 * kMB + 1) + kAppCaches,
        }));
}

void LinuxJunkTest::flatpakCachesAreRowsOfTheirOwn()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome(".var/app/org.gimp.GIMP/cache/gimp/thumbs"), 3 * kMB));
    QVERIFY(writeFile(fixture.inHome(".var/app/org.gnome.Maps/cache/tiles/0"), 2 * kMB));
    // Only the cache counts: data and settings of the application stay.
    QVERIFY(writeFile(fixture.inHome(".var/app/org.gnome.Maps/data/places.db"), 50 * kMB));
    QVERIFY(writeFile(fixture.inHome(".var/app/org.gnome.Maps/config/settings"), 5 * kMB));
    // An application without a cache folder, and a stray file among the
    // application folders.
    QVERIFY(testing::makeFolder(fixture.inHome(".var/app/org.example.NoCache/data")));
    QVERIFY(writeFile(fixture.inHome(".var/app/stray-file"), 9 * kMB));

    const QList<CleanableItem> items = fixture.scan();
    const QByteArray gimp = fixture.inHome(".var/app/org.gimp.GIMP/cache");
    const QByteArray maps = fixture.inHome(".var/app/org.gnome.Maps/cache");
    QCOMPARE(fixture.describe(items),
             (QStringList{
                 QStringLiteral("~/.var/app/org.gimp.GIMP/cache %1 cache safe ticked org.gimp.GIMP | ")
                         .arg(3 * kMB + ownSize(gimp + "/gimp"))
                     + kAppCaches,
                 QStringLiteral("~/.var/app/org.gnome.Maps/cache %1 cache safe ticked org.gnome.Maps | ")
                         .arg(2 * kMB + ownSize(maps + "/tiles"))
                     + kAppCaches,
             }));
    QCOMPARE(CacheScanner::sizeOfItem(items.front().path), items.front().size);
}

void LinuxJunkTest::sizeFloorIsStrict_data()
{
    QTest::addColumn<QByteArray>("where"); // a file of the given size goes here
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("found");
    QTest::newRow("kept temporary file over the floor") << QByteArray("/var/tmp/f") << kMB + 1 << 1;
    QTest::newRow("kept temporary file at the floor") << QByteArray("/var/tmp/f") << kMB << 0;
    QTest::newRow("Flatpak cache over the floor") << QByteArray("~/.var/app/org.a.B/cache/f") << kMB + 1 << 1;
    QTest::newRow("Flatpak cache at the floor") << QByteArray("~/.var/app/org.a.B/cache/f") << kMB << 0;
    QTest::newRow("crate cache over the floor") << QByteArray("~/.cargo/registry/cache/f") << kMB + 1 << 1;
    QTest::newRow("crate cache at the floor") << QByteArray("~/.cargo/registry/cache/f") << kMB << 0;
}

void LinuxJunkTest::sizeFloorIsStrict()
{
    QFETCH(QByteArray, where);
    QFETCH(qint64, size);
    QFETCH(int, found);
    Fixture fixture;
    const QByteArray path = where.startsWith('~') ? fixture.home + where.mid(1) : fixture.root + where;
    // The file sits right in the measured folder, so the folder's size is
    // the file's.
    QVERIFY(writeFile(path, size));
    QCOMPARE(fixture.scan().size(), found);
}

void LinuxJunkTest::rowFolderThatIsAFileYieldsNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("~/.cache") << QByteArray("~/.cache");
    QTest::newRow("/var/tmp") << QByteArray("/var/tmp");
    QTest::newRow("~/.m2/repository") << QByteArray("~/.m2/repository");
    QTest::newRow("a Flatpak cache") << QByteArray("~/.var/app/org.a.B/cache");
    QTest::newRow("a Flatpak application folder") << QByteArray("~/.var/app/org.a.B");
    QTest::newRow("the Flatpak applications folder") << QByteArray("~/.var/app");
}

void LinuxJunkTest::rowFolderThatIsAFileYieldsNothing()
{
    QFETCH(QByteArray, file);
    Fixture fixture;
    QVERIFY(writeFile(file.startsWith('~') ? fixture.home + file.mid(1) : fixture.root + file, 30 * kMB));
    QCOMPARE(fixture.describe(fixture.scan()), QStringList());
}

void LinuxJunkTest::unreadableFoldersArePassedOver()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome(".cache/go-build/00"), 8 * kMB));
    QVERIFY(writeFile(fixture.inHome(".var/app/org.a.Locked/cache/blob"), 4 * kMB));
    QVERIFY(writeFile(fixture.inHome(".var/app/org.b.Open/cache/blob"), 3 * kMB));
    QVERIFY(writeFile(fixture.inHome(".m2/repository/org"), 2 * kMB));
    const QByteArray goBuild = fixture.inHome(".cache/go-build");
    const QByteArray locked = fixture.inHome(".var/app/org.a.Locked/cache");
    QVERIFY(::chmod(goBuild.constData(), 0) == 0);
    QVERIFY(::chmod(locked.constData(), 0) == 0);
    QList<CleanableItem> items;
    {
        WithoutFileAccessOverride asOrdinaryUser;
        items = fixture.scan();
    }
    QVERIFY(::chmod(goBuild.constData(), 0755) == 0);
    QVERIFY(::chmod(locked.constData(), 0755) == 0);
    // Neither the Go row nor the locked Flatpak cache can be measured; the
    // rest of the scan goes on.
    QStringList found;
    for (const CleanableItem &item : items)
        found << item.name;
    QCOMPARE(found, (QStringList{"org.b.Open", "org"}));
}

void LinuxJunkTest::linksInPlaceOfCacheFolders()
{
    Fixture fixture;
    const QByteArray elsewhere = fixture.dir.path() + "/elsewhere";
    QVERIFY(writeFile(elsewhere + "/yarn/v6", 8 * kMB));
    QVERIFY(writeFile(elsewhere + "/flatpak-cache/huge", 90 * kMB));
    // A row's folder moved to another disk and linked back is still that
    // row's cache: its entries are listed through the link. Inside ~/.cache
    // the link is an entry like any other and measures as itself.
    QVERIFY(testing::makeLink(elsewhere + "/yarn", fixture.inHome(".cache/yarn")));
    // A Flatpak cache is deleted as a whole: a link there would be measured
    // by its target while only the link went, so it is passed over.
    QVERIFY(testing::makeLink(elsewhere + "/flatpak-cache", fixture.inHome(".var/app/org.a.Linked/cache")));

    QCOMPARE(
        fixture.describe(fixture.scan()),
        (QStringList{QStringLiteral("~/.cache/yarn/v6 8000000 packageManager safe ticked v6 | Yarn package cache")}));
}

QTEST_GUILESS_MAIN(LinuxJunkTest)
#include "tst_linux_junk.moc"
