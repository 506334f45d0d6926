#include "app/PlanExecutor.h"
#include "scanners/CacheScanner.h"
#include "scanners/ThumbnailSource.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"

#include <QtEndian>
#include <QtTest>

using namespace nuvrel;
using namespace nuvrel::test;

namespace {

// A thumbnail as the file browser writes it: the URI in a tEXt chunk before
// the image data, which here makes it a little over the junk floor.
QByteArray thumbnail(const QByteArray &uri)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&png](const char *type, const QByteArray &data) {
        const quint32 length = qToBigEndian<quint32>(quint32(data.size()));
        png.append(reinterpret_cast<const char *>(&length), 4).append(type, 4).append(data).append(4, '\0');
    };
    chunk("IHDR", QByteArray(13, '\0'));
    chunk("tEXt", QByteArray("Software\0GNOME::ThumbnailFactory", 32));
    if (!uri.isNull())
        chunk("tEXt", QByteArray("Thumb::URI\0", 11) + uri);
    chunk("IDAT", QByteArray(1'100'000, 'x'));
    chunk("IEND", {});
    return png;
}

} // namespace

class ThumbnailRowsTest : public QObject
{
    Q_OBJECT
private slots:
    void uris_data();
    void uris();
    void thumbnailsAreSortedBySource_data();
    void thumbnailsAreSortedBySource();
    void cleaningTakesOnlyTheThumbnailsOfDeletedFiles();
};

void ThumbnailRowsTest::uris_data()
{
    QTest::addColumn<QByteArray>("uri");
    QTest::addColumn<QByteArray>("path"); // null: not a local file
    QTest::newRow("plain") << QByteArray("file:///home/a/p.jpg") << QByteArray("/home/a/p.jpg");
    QTest::newRow("localhost") << QByteArray("file://localhost/p.jpg") << QByteArray("/p.jpg");
    QTest::newRow("encoded bytes") << QByteArray("file:///a%20b/%C3%A9%ff.jpg") << QByteArray("/a b/\xc3\xa9\xff.jpg");
    QTest::newRow("another host") << QByteArray("file://nas/p.jpg") << QByteArray();
    QTest::newRow("another scheme") << QByteArray("https://example.org/p.jpg") << QByteArray();
    QTest::newRow("trash") << QByteArray("trash:///p.jpg") << QByteArray();
    QTest::newRow("bad escape") << QByteArray("file:///a%zz.jpg") << QByteArray();
    QTest::newRow("cut escape") << QByteArray("file:///a%2") << QByteArray();
    QTest::newRow("encoded NUL") << QByteArray("file:///a%00b") << QByteArray();
    QTest::newRow("query") << QByteArray("file:///a.jpg?x") << QByteArray();
}

void ThumbnailRowsTest::uris()
{
    QFETCH(QByteArray, uri);
    QFETCH(QByteArray, path);
    QCOMPARE(localPathOfUri(uri), path.isNull() ? std::nullopt : std::optional(path));
    QCOMPARE(thumbnailUri(thumbnail(uri)), std::optional(uri));
}

void ThumbnailRowsTest::thumbnailsAreSortedBySource_data()
{
    QTest::addColumn<QByteArray>("uri"); // "HOME" stands for the fixture's home
    QTest::addColumn<bool>("deleted");
    QTest::newRow("picture deleted") << QByteArray("file://HOME/Pictures/gone.jpg") << true;
    QTest::newRow("encoded name deleted") << QByteArray("file://HOME/Pictures/gone%20too.jpg") << true;
    QTest::newRow("picture still there") << QByteArray("file://HOME/Pictures/here.jpg") << false;
    QTest::newRow("folder not there (a drive not mounted)") << QByteArray("file:///media/usb/a.jpg") << false;
    QTest::newRow("web page") << QByteArray("https://example.org/a.jpg") << false;
    QTest::newRow("bad escape") << QByteArray("file://HOME/Pictures/gone%zz.jpg") << false;
    QTest::newRow("no URI") << QByteArray() << false;
}

void ThumbnailRowsTest::thumbnailsAreSortedBySource()
{
    QFETCH(QByteArray, uri);
    QFETCH(bool, deleted);
    HomeAndRoot fixture;
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    QVERIFY(testing::writeFile(fixture.inHome("Pictures/here.jpg"), "jpeg"));
    const QByteArray thumbnails = fixture.inHome(".cache/thumbnails");
    // One known thumbnail of each kind, so that both rows are there.
    QVERIFY(testing::writeFile(thumbnails + "/normal/deleted.png",
                               thumbnail("file://" + fixture.inHome("Pictures/other-gone.jpg"))));
    QVERIFY(testing::writeFile(thumbnails + "/normal/kept.png",
                               thumbnail("file://" + fixture.inHome("Pictures/here.jpg"))));
    const QByteArray tested = thumbnails + "/large/tested.png";
    QVERIFY(testing::writeFile(tested, thumbnail(uri.isNull() ? uri : uri.replace("HOME", fixture.home))));
    // Deeper entries are not thumbnails of the cache's own layout.
    QVERIFY(testing::writeFile(thumbnails + "/fail/gnome-thumbnail-factory/x.png",
                               thumbnail("file://" + fixture.inHome("Pictures/gone.jpg"))));

    QMap<QString, QList<QByteArray>> rows;
    for (const CleanableItem &item : CacheScanner(fixture.services()).scanJunk()) {
        QCOMPARE(item.path, thumbnails);
        QCOMPARE(item.isSelected, item.name == "Thumbnails of deleted files");
        qint64 size = 0;
        for (const FindingPart &part : item.parts) {
            rows[item.name].append(part.path.mid(thumbnails.size() + 1));
            size += part.identity.size;
        }
        QCOMPARE(item.size, size);
    }
    const QList<QByteArray> gone{"normal/deleted.png"};
    const QList<QByteArray> kept{"normal/kept.png"};
    QCOMPARE(rows.value("Thumbnails of deleted files"), deleted ? QList<QByteArray>{"large/tested.png"} + gone : gone);
    QCOMPARE(rows.value("Thumbnails"), deleted ? kept : QList<QByteArray>{"large/tested.png"} + kept);
}

void ThumbnailRowsTest::cleaningTakesOnlyTheThumbnailsOfDeletedFiles()
{
    HomeAndRoot fixture;
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    QVERIFY(testing::writeFile(fixture.inHome("Pictures/here.jpg"), "jpeg"));
    const QByteArray thumbnails = fixture.inHome(".cache/thumbnails");
    for (const char *name : {"a", "b"})
        QVERIFY(testing::writeFile(thumbnails + "/normal/" + name + ".png",
                                   thumbnail("file://" + fixture.inHome(QByteArray("Pictures/gone-") + name))));
    QVERIFY(testing::writeFile(thumbnails + "/normal/kept.png",
                               thumbnail("file://" + fixture.inHome("Pictures/here.jpg"))));
    QVERIFY(
        testing::writeFile(thumbnails + "/large/kept.png", thumbnail("file://" + fixture.inHome("Pictures/here.jpg"))));

    const QList<CleanableItem> items = CacheScanner(fixture.services()).scanJunk();
    QCOMPARE(items.size(), 2);
    RemovalPlan plan;
    for (const CleanableItem &item : items) {
        // Never the folder as a whole.
        QVERIFY(!planEntryFor(item, PlanEntry::Action::remove));
        if (item.isSelected)
            plan.entries += planEntriesFor(item, PlanEntry::Action::remove);
    }
    QCOMPARE(plan.entries.size(), 2);
    // A thumbnail made again since the scan is another file: it stays.
    QVERIFY(::unlink((thumbnails + "/normal/b.png").constData()) == 0);
    QVERIFY(
        testing::writeFile(thumbnails + "/normal/b.png", thumbnail("file://" + fixture.inHome("Pictures/gone-b2"))));
    const PlanReport report = executePlan(plan, Locations::at(fixture.home, fixture.root), {});
    QCOMPARE(report.count(PlanOutcome::Kind::removed), 1);
    QCOMPARE(report.count(PlanOutcome::Kind::skipped), 1);
    QCOMPARE(testing::namesIn(thumbnails + "/normal"), (QList<QByteArray>{"b.png", "kept.png"}));
    QCOMPARE(testing::namesIn(thumbnails + "/large"), QList<QByteArray>{"kept.png"});
}

QTEST_GUILESS_MAIN(ThumbnailRowsTest)
#include "tst_thumbnail_rows.moc"
