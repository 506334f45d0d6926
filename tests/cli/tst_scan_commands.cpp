/*
 * Runs the command-line scanner over a fixture home and system root and checks what it prints.
 * Every test lays out the same files with fill: one cache folder, a 50 MB and a 120 MB file in the
 * home, and a temporary file under the root. findingsAsJson runs one data row's arguments with
 * --json inside the fixture and reduces every finding to one line of text for an ordered
 * comparison. tableEndsWithTheTotal runs the table form with an explicit --home and checks its
 * closing line.
 */
#include "support/CliRun.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace nuvrel;
using testing::CliRun;
using testing::runCli;
using testing::runCliIn;
using namespace nuvrel::test;

class ScanCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void findingsAsJson_data();
    void findingsAsJson();
    void tableEndsWithTheTotal();
};

namespace {

// A home with one junk folder and two large files, and a system root.
void fill(const QByteArray &base)
{
    QVERIFY(writeFile(base + "/home/Library/Caches/app/data", 2'000'000));
    QVERIFY(writeFile(base + "/home/Downloads/exact.iso", 50'000'000));
    QVERIFY(writeFile(base + "/home/Movies/film.mkv", 120'000'000));
    QVERIFY(writeFile(base + "/root/tmp/scratch", 1'500'000));
    QVERIFY(cleanTemporaryFilesAtAnyAge(base + "/root"));
}

} // namespace

void ScanCommandsTest::findingsAsJson_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QStringList>("expected"); // "relative-path size category ticked"
    QTest::newRow("junk") << QList<QByteArray>{
        "junk"} << QStringList{"home/Library/Caches/app 2000000 cache true", "root/tmp/scratch 1500000 temp true"};
    // Expected lines are compared in order, so the larger file comes first; with no --min both
    // files count as large.
    QTest::newRow("large files, default floor") << QList<QByteArray>{"large"}
                                                << QStringList{"home/Movies/film.mkv 120000000 largeFile false",
                                                               "home/Downloads/exact.iso 50000000 largeFile false"};
    // A floor of 100000000 bytes drops the 50000000-byte file.
    QTest::newRow("large files over a floor") << QList<QByteArray>{"large", "--min", "100000000"}
                                              << QStringList{"home/Movies/film.mkv 120000000 largeFile false"};
}

void ScanCommandsTest::findingsAsJson()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QStringList, expected);
    FixtureFolder dir;
    fill(dir.path());
    const CliRun run = runCliIn(dir.path(), arguments + QList<QByteArray>{"--json"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());
    QStringList actual;
    const QJsonArray findings = QJsonDocument::fromJson(run.out.toUtf8()).array();
    for (const QJsonValue &value : findings) {
        const QJsonObject finding = value.toObject();
        // mid drops the fixture folder and its slash, so "<fixture>/home/Movies/film.mkv" becomes
        // "home/Movies/film.mkv".
        actual << QStringLiteral("%1 %2 %3 %4")
                      .arg(finding["path"].toString().mid(dir.path().size() + 1))
                      .arg(finding["size"].toInteger())
                      .arg(finding["category"].toString(), finding["isSelected"].toBool() ? "true" : "false");
    }
    QCOMPARE(actual, expected);
}

void ScanCommandsTest::tableEndsWithTheTotal()
{
    FixtureFolder dir;
    fill(dir.path());
    const CliRun run = runCli({"large", "--home", dir.path() + "/home"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("film.mkv"), qPrintable(run.out));
    // 120000000 + 50000000 bytes gives the 170 MB total; only the large command runs, so the junk
    // files are not counted.
    QVERIFY2(run.out.endsWith("\n2 files totaling 170 MB\n"), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(ScanCommandsTest)
#include "tst_scan_commands.moc"
