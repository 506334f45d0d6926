/*
 * Runs the smartcare and clean commands against a fixture folder filled with junk, a large file
 * and files to keep. Each test compares a sorted listing of every entry, with file sizes, taken
 * before and after the run. smartcare must report the junk and change nothing. clean must delete
 * exactly the chosen categories, report each failure with its reason, and refuse an unknown
 * category before deleting anything.
 */
#include "support/CliRun.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <sys/stat.h>

using namespace nuvrel;
using testing::CliRun;
using testing::runCliIn;
using namespace nuvrel::test;

class CliCareTest : public QObject
{
    Q_OBJECT
private slots:
    void smartCareIsReadOnly();
    void cleanDeletesExactlyTheChosenJunk_data();
    void cleanDeletesExactlyTheChosenJunk();
    void cleanReportsEachFailureWithItsReason();
    void cleanRefusesAnUnknownCategory();
};

namespace {

// Junk of three safety levels (caches and logs start ticked, the old
// simulator runtime does not), a large file, and files that are no junk.
void fill(const QByteArray &base)
{
    // Sizes are chosen so totals are easy to check: caches 2.0 + 0.5 MB, logs 1.2 MB, temporary
    // files 1.5 MB, plus a 120 MB film.
    QVERIFY(writeFile(base + "/home/Library/Caches/app/data", 2'000'000));
    QVERIFY(writeFile(base + "/home/Library/Caches/app/sub/more", 500'000));
    QVERIFY(writeFile(base + "/home/Library/Logs/tool/run.log", 1'200'000));
    QVERIFY(writeFile(base + "/root/tmp/scratch", 1'500'000));
    QVERIFY(cleanTemporaryFilesAtAnyAge(base + "/root"));
    QVERIFY(writeFile(base + "/home/Library/Caches/tiny/x", 1000)); // under the floor
    QVERIFY(writeFile(base + "/home/Movies/film.mkv", 120'000'000));
    // A 3 MB document is not junk and must survive every run.
    QVERIFY(writeFile(base + "/home/Documents/keep.txt", 3'000'000));
}

// Every entry below base, relative, with its size for files. Not
// treeSnapshot: that reads every byte, and this fixture holds about 130 MB.
QStringList listing(const QByteArray &base)
{
    QStringList entries;
    QDirIterator it(QString::fromUtf8(base), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Folders end in '/' and files carry their size, so the comparison catches a changed size
        // as well as a missing entry.
        entries << info.filePath().mid(base.size() + 1) + (info.isDir() ? "/" : " " + QString::number(info.size()));
    }
    // Sorting makes listings taken at different times comparable whatever order the iterator used.
    entries.sort();
    return entries;
}

// Drops each entry that starts with any of the prefixes; a folder prefix removes the folder and
// everything under it.
QStringList without(QStringList entries, const QStringList &removedPrefixes)
{
    entries.removeIf([&](const QString &entry) {
        return std::any_of(removedPrefixes.begin(), removedPrefixes.end(),
                           [&](const QString &prefix) { return entry.startsWith(prefix); });
    });
    return entries;
}

} // namespace

void CliCareTest::smartCareIsReadOnly()
{
    FixtureFolder dir;
    fill(dir.path());
    const QStringList before = listing(dir.path());

    const CliRun json = runCliIn(dir.path(), {"smartcare", "--json"});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // 125.2 MB is 2.5 MB of caches, 1.5 MB of temporary files, 1.2 MB of logs and the 120 MB film;
    // the 1000-byte cache and the document are not counted.
    QCOMPARE(object["message"].toString(), QStringLiteral("Found 4 items totaling 125.2 MB"));
    QStringList found;
    for (const QJsonValue &value : object["findings"].toArray())
        found << value["path"].toString().mid(dir.path().size() + 1) + " " + value["category"].toString();
    // The cache folder is reported as one item rather than as its files, and the findings arrive
    // in this order.
    QCOMPARE(found,
             (QStringList{"home/Library/Caches/app cache", "root/tmp/scratch temp", "home/Library/Logs/tool logs",
                          "home/Movies/film.mkv largeFile"}));

    const CliRun text = runCliIn(dir.path(), {"smartcare"});
    QCOMPARE(text.exitCode, 0);
    // The text form groups findings by category, each with an item count and a total size.
    QVERIFY2(text.out.startsWith("Found 4 items totaling 125.2 MB\n\nCaches: 1 item, 2.5 MB\n"), qPrintable(text.out));
    QVERIFY2(text.out.contains("\nLarge Files: 1 item, 120 MB\n"), qPrintable(text.out));

    // Nothing written: no settings file with the scan date, no file changed.
    QCOMPARE(listing(dir.path()), before);
}

void CliCareTest::cleanDeletesExactlyTheChosenJunk_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QStringList>("deleted"); // relative prefixes
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("dry run changes nothing")
        << QList<QByteArray>{"clean"} << QStringList{}
        << "Would delete 3 items totaling 5.2 MB permanently. Run again with --yes to delete them.";
    QTest::newRow("default: what starts ticked")
        << QList<QByteArray>{"clean", "--yes"}
        << QStringList{"home/Library/Caches/app", "home/Library/Logs/tool", "root/tmp/scratch"}
        << "Freed 5.2 MB (3 of 3 items)";
    QTest::newRow("chosen categories") << QList<QByteArray>{"clean", "--category", "logs,temp", "--yes"}
                                       << QStringList{"home/Library/Logs/tool", "root/tmp/scratch"}
                                       << "Freed 2.7 MB (2 of 2 items)";
    QTest::newRow("a category with no findings") << QList<QByteArray>{"clean", "--category", "developerCache", "--yes"}
                                                 << QStringList{} << "Freed Zero KB (0 of 0 items)";
}

void CliCareTest::cleanDeletesExactlyTheChosenJunk()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QStringList, deleted);
    QFETCH(QString, lastLine);
    FixtureFolder dir;
    fill(dir.path());
    const QStringList before = listing(dir.path());

    const CliRun run = runCliIn(dir.path(), arguments);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.endsWith(lastLine + '\n'), qPrintable(run.out));
    // Nothing else changed but the journal of what was removed, which
    // lives in the data folder (home/.local/share/Nuvrel).
    QCOMPARE(without(listing(dir.path()), {"home/.local"}), without(before, deleted));
}

void CliCareTest::cleanReportsEachFailureWithItsReason()
{
    FixtureFolder dir;
    fill(dir.path());
    // The cache folder's own entries cannot be unlinked; its subfolder's
    // contents and the other junk can, and count as freed.
    const QByteArray locked = dir.path() + "/home/Library/Caches/app";
    // 0555 keeps the folder readable but forbids unlinking its entries, while its subfolder stays
    // writable.
    QCOMPARE(::chmod(locked.constData(), 0555), 0);
    CliRun run;
    {
        WithoutFileAccessOverride asUser;
        run = runCliIn(dir.path(), {"clean", "--yes"});
    }
    ::chmod(locked.constData(), 0755);

    // Any failure makes clean exit with 1, even though other items were freed.
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // 1.2 MB of logs, 1.5 MB of temporary files and the subfolder's 0.5 MB make 3.2 MB; the partly
    // deleted cache folder is not counted among the two freed items.
    QCOMPARE(lines[0], QStringLiteral("Freed 3.2 MB (2 of 3 items)"));
    QVERIFY2(lines[1].startsWith("Failed: " + QString::fromUtf8(locked) + ": "), qPrintable(lines[1]));
    // The reason after the path must not be empty.
    QVERIFY2(lines[1].size() > int(QByteArray("Failed: : ").size() + locked.size()), qPrintable(lines[1]));
    QVERIFY(QFileInfo::exists(QString::fromUtf8(locked + "/data")));
    QVERIFY(!QFileInfo::exists(QString::fromUtf8(locked + "/sub/more")));
    QVERIFY(!QFileInfo::exists(QString::fromUtf8(dir.path() + "/root/tmp/scratch")));
}

void CliCareTest::cleanRefusesAnUnknownCategory()
{
    FixtureFolder dir;
    fill(dir.path());
    const QStringList before = listing(dir.path());
    // One valid and one unknown name: the whole command is refused with exit 2, so even the valid
    // category is left alone.
    const CliRun run = runCliIn(dir.path(), {"clean", "--category", "cache,nonsense", "--yes"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("\"nonsense\""), qPrintable(run.err));
    QCOMPARE(listing(dir.path()), before);
}

QTEST_GUILESS_MAIN(CliCareTest)
#include "tst_cli_care.moc"
