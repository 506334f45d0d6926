#include "app/CleaningRules.h"
#include "app/JunkCleaning.h"
#include "scanners/CacheScanner.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"

#include <QtTest>

using namespace nuvrel;
using namespace nuvrel::test;

namespace {

constexpr qint64 kMB = 1'000'000;

QByteArray trashInfo(const QByteArray &path)
{
    return "[Trash Info]\nPath=" + path + "\nDeletionDate=2026-12-01T10:00:00\n";
}

} // namespace

class TrashRowTest : public QObject
{
    Q_OBJECT
private slots:
    void trashIsOfferedUntickedWithWhatEmptyingTakes();
    void emptyingFollowsTheTrashSpecification();
    void smallOrMissingTrashIsNotOffered_data();
    void smallOrMissingTrashIsNotOffered();
};

// A Trash with an item and its description, a folder with its own, an item
// whose description is lost, a description whose item is lost, and a file
// in info/ that is no description.
struct TrashFixture : HomeAndRoot
{
    QByteArray trash = inHome(".local/share/Trash");
    TrashFixture()
    {
        cleanTemporaryFilesAtAnyAge(root);
        writeFile(trash + "/files/report.pdf", 2 * kMB);
        testing::writeFile(trash + "/info/report.pdf.trashinfo", trashInfo("/home/u/report.pdf"));
        writeFile(trash + "/files/old photos/a.jpg", kMB);
        testing::writeFile(trash + "/info/old photos.trashinfo", trashInfo("/home/u/old%20photos"));
        writeFile(trash + "/files/no-info.bin", 10);
        testing::writeFile(trash + "/info/lost.trashinfo", trashInfo("/home/u/lost"));
        testing::writeFile(trash + "/info/notes.txt", "not a description");
        testing::writeFile(trash + "/directorysizes", "1004096 1765000000 old%20photos\n5 1765000000 elsewhere\n");
    }
    QList<CleanableItem> trashRows() const
    {
        QList<CleanableItem> rows = CacheScanner(services()).scanJunk();
        rows.removeIf([](const CleanableItem &item) { return !item.emptiesTrash; });
        return rows;
    }
};

void TrashRowTest::trashIsOfferedUntickedWithWhatEmptyingTakes()
{
    TrashFixture fixture;
    const QList<CleanableItem> rows = fixture.trashRows();
    QCOMPARE(rows.size(), 1);
    const CleanableItem &row = rows.first();
    QCOMPARE(row.name, QStringLiteral("Trash"));
    QCOMPARE(row.path, fixture.trash);
    QCOMPARE(row.safetyLevel, SafetyLevel::moderate);
    QVERIFY(!row.isSelected);
    QCOMPARE(row.detail, QStringLiteral("3 items \u2014 emptied items cannot be put back"));
    QStringList parts;
    qint64 size = 0;
    for (const FindingPart &part : row.parts) {
        parts << QString::fromUtf8(part.path.mid(fixture.trash.size() + 1));
        size += part.size;
    }
    // Each item before its description, so that no description outlives its item.
    QCOMPARE(parts,
             (QStringList{"files/no-info.bin", "files/old photos", "info/old photos.trashinfo", "files/report.pdf",
                          "info/report.pdf.trashinfo", "info/lost.trashinfo"}));
    QCOMPARE(row.size, size);
    QVERIFY(row.size > 3 * kMB);
    // Protected Clean never empties the Trash.
    QVERIFY(!qualifiesForProtectedClean(row, QDateTime::currentDateTimeUtc()));
}

void TrashRowTest::emptyingFollowsTheTrashSpecification()
{
    TrashFixture fixture;
    ScanResults results;
    results.items = fixture.trashRows();
    QCOMPARE(results.items.size(), 1);
    results.items.first().isSelected = true;
    // Even when junk goes to the Trash, the Trash itself is emptied for good.
    const RemovalPlan plan = cleaningPlan(results, false, true);
    QCOMPARE(plan.entries.size(), 6);
    for (const PlanEntry &entry : plan.entries)
        QCOMPARE(entry.action, PlanEntry::Action::remove);

    const PlanReport report = executePlan(plan, Locations::at(fixture.home, fixture.root), {});
    QCOMPARE(report.count(PlanOutcome::Kind::removed), 6);
    QVERIFY(report.freed > 3 * kMB);
    QCOMPARE(testing::namesIn(fixture.trash), (QList<QByteArray>{"directorysizes", "files", "info"}));
    QCOMPARE(testing::namesIn(fixture.trash + "/files"), QList<QByteArray>());
    QCOMPARE(testing::namesIn(fixture.trash + "/info"), QList<QByteArray>{"notes.txt"});
    QCOMPARE(testing::readFile(fixture.trash + "/directorysizes"), QByteArray("5 1765000000 elsewhere\n"));
}

void TrashRowTest::smallOrMissingTrashIsNotOffered_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::newRow("no Trash") << QByteArray("none");
    QTest::newRow("empty Trash") << QByteArray("empty");
    QTest::newRow("Trash under the floor") << QByteArray("small");
    QTest::newRow("Trash is a link") << QByteArray("link");
    QTest::newRow("files/ is a link") << QByteArray("files-link");
}

void TrashRowTest::smallOrMissingTrashIsNotOffered()
{
    QFETCH(QByteArray, layout);
    HomeAndRoot fixture;
    const QByteArray trash = fixture.inHome(".local/share/Trash");
    const QByteArray elsewhere = fixture.dir.path() + "/elsewhere";
    QVERIFY(writeFile(elsewhere + "/files/big", 5 * kMB));
    if (layout == "empty")
        QVERIFY(testing::makeFolder(trash + "/files") && testing::makeFolder(trash + "/info"));
    else if (layout == "small")
        QVERIFY(writeFile(trash + "/files/small", kMB / 2));
    else if (layout == "link")
        QVERIFY(testing::makeFolder(fixture.inHome(".local/share")) && testing::makeLink(elsewhere, trash));
    else if (layout == "files-link")
        QVERIFY(testing::makeFolder(trash) && testing::makeLink(elsewhere + "/files", trash + "/files"));
    for (const CleanableItem &item : CacheScanner(fixture.services()).scanJunk())
        QVERIFY2(!item.emptiesTrash, item.path.constData());
}

QTEST_GUILESS_MAIN(TrashRowTest)
#include "tst_trash_row.moc"
