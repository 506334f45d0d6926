// What removal must never do, whatever is swapped underneath: leave the
// folder it was scanned in, act on something other than what was scanned,
// or claim bytes that stay on disk.
#include "app/PlanExecutor.h"
#include "platform/FileRemoval.h"
#include "platform/ScanRoots.h"
#include "scanners/CacheScanner.h"
#include "support/CliRun.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;
using namespace nuvrel::test;
using nuvrel::testing::CliRun;
using nuvrel::testing::makeFolder;
using nuvrel::testing::makeLink;
using nuvrel::testing::runCli;
using nuvrel::testing::treeSnapshot;

namespace {

constexpr qint64 kBig = 2'000'000; // above the junk floor

// Everything in the fixture, outside the home too, but the journal a run
// writes and the plan itself. The home has its .local/share, as every home
// does, so that the journal's own folder is all a run may add.
QMap<QByteArray, QByteArray> wholeFixture(const HomeAndRoot &fixture)
{
    makeFolder(fixture.inHome(".local/share"));
    return treeSnapshot(fixture.dir.path(), {"home/.local/share/Nuvrel", "plan.json"});
}

QByteArray planFile(const HomeAndRoot &fixture)
{
    return fixture.dir.path() + "/plan.json";
}

CliRun cli(const HomeAndRoot &fixture, const QList<QByteArray> &arguments)
{
    return runCli(arguments, fixture.home, fixture.root);
}

QJsonObject jsonOf(const CliRun &run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// A plan written by hand for the item as it is now, as a user editing a
// plan file would.
RemovalPlan handPlan(const QByteArray &path, const QByteArray &scanRoot, PlanEntry::Action action)
{
    PlanEntry entry;
    entry.action = action;
    entry.path = path;
    entry.scanRoot = scanRoot;
    entry.identity = FileIdentity::ofPath(path).value();
    entry.size = entry.identity.size;
    return RemovalPlan{{entry}, {}};
}

QStringList junkPaths(const HomeAndRoot &fixture)
{
    QStringList paths;
    for (const CleanableItem &item : CacheScanner(fixture.services()).scanJunk())
        paths << QString::fromUtf8(item.path.mid(fixture.home.size() + 1));
    paths.sort();
    return paths;
}

} // namespace

class RemovalTrustTest : public QObject
{
    Q_OBJECT
private slots:
    void linkedScanRootIsPassedOver_data();
    void linkedScanRootIsPassedOver();
    void linkedCacheOnAnotherDiskIsWalked();
    void swappedParentNeverLeavesTheScanRoot();
    void replacedFileIsSkippedAndNotCounted();
    void entryNoLongerOwnedIsSkipped();
    void nestedCachesBelongToTheirOwnRow();
    void hardLinkedDataIsNotCountedAsFreed();
    void unsearchableFolderDoesNotStopTheRest();
    void applyReportsEveryOutcome();
    void keptDuplicateMustStillBeThere();
    void planFilesKeepBytesAndRefuseDoubt_data();
    void planFilesKeepBytesAndRefuseDoubt();
    void homeIsReadFromTheEnvironment();
};

void RemovalTrustTest::linkedScanRootIsPassedOver_data()
{
    QTest::addColumn<QByteArray>("target"); // relative to the fixture's base
    QTest::newRow("the home") << QByteArray("home");
    QTest::newRow("a personal folder") << QByteArray("home/Documents");
    QTest::newRow("a folder holding the home") << QByteArray("");
    QTest::newRow("a system folder") << QByteArray("root/usr");
    QTest::newRow("inside a system folder") << QByteArray("root/usr/lib");
}

void RemovalTrustTest::linkedScanRootIsPassedOver()
{
    QFETCH(QByteArray, target);
    HomeAndRoot fixture;
    QVERIFY(writeFile(fixture.inHome("Documents/thesis/draft.odt"), kBig));
    QVERIFY(writeFile(fixture.root + "/usr/lib/libc/libc.so", kBig));
    const QByteArray to = target.isEmpty() ? fixture.dir.path() : fixture.dir.path() + '/' + target;
    QVERIFY(makeLink(to, fixture.inHome(".cache")));
    const auto before = treeSnapshot(fixture.dir.path());

    QCOMPARE(junkPaths(fixture), QStringList());
    const CliRun run = cli(fixture, {"clean", "--yes"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("Passed over " + QString::fromUtf8(fixture.inHome(".cache"))), qPrintable(run.err));
    QCOMPARE(treeSnapshot(fixture.dir.path()), before);
}

void RemovalTrustTest::linkedCacheOnAnotherDiskIsWalked()
{
    HomeAndRoot fixture;
    // This machine's programs: a cache is ticked only when none of them uses it.
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    QVERIFY(writeFile(fixture.dir.path() + "/disk/cache/mesa_shader_cache/big", kBig));
    QVERIFY(makeLink(fixture.dir.path() + "/disk/cache", fixture.inHome(".cache")));
    QCOMPARE(junkPaths(fixture), QStringList{".cache/mesa_shader_cache"});
    const CliRun run = cli(fixture, {"clean", "--yes"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!testing::entryExists(fixture.dir.path() + "/disk/cache/mesa_shader_cache"));
    QVERIFY(testing::entryExists(fixture.dir.path() + "/disk/cache"));
}

void RemovalTrustTest::swappedParentNeverLeavesTheScanRoot()
{
    HomeAndRoot fixture;
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    QVERIFY(writeFile(fixture.inHome(".cache/pip/http/blob"), kBig));
    QVERIFY(writeFile(fixture.dir.path() + "/outside/http/blob", kBig));
    QCOMPARE(cli(fixture, {"clean", "--plan-out", planFile(fixture)}).exitCode, 0);

    // Between the plan and its execution, pip's folder becomes a link to a
    // folder outside the home that has the same shape.
    QCOMPARE(::rename(fixture.inHome(".cache/pip").constData(), fixture.inHome(".cache/pip-moved").constData()), 0);
    QVERIFY(makeLink(fixture.dir.path() + "/outside", fixture.inHome(".cache/pip")));
    const auto outside = treeSnapshot(fixture.dir.path() + "/outside");
    const auto before = wholeFixture(fixture);

    const CliRun run = cli(fixture, {"apply", planFile(fixture), "--yes", "--json"});
    QCOMPARE(run.exitCode, 1);
    const QJsonArray outcomes = jsonOf(run)["outcomes"].toArray();
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(outcomes.at(0).toObject()["outcome"].toString(), QStringLiteral("skipped"));
    QCOMPARE(outcomes.at(0).toObject()["reason"].toString(), QStringLiteral("changed since the scan"));
    QCOMPARE(treeSnapshot(fixture.dir.path() + "/outside"), outside);
    QVERIFY(testing::entryExists(fixture.inHome(".cache/pip-moved/http/blob")));
    QCOMPARE(wholeFixture(fixture), before);
}

void RemovalTrustTest::replacedFileIsSkippedAndNotCounted()
{
    HomeAndRoot fixture;
    QVERIFY(writeFile(fixture.inHome("Downloads/video.mkv"), 60'000'000));
    QCOMPARE(cli(fixture, {"large", "--plan-out", planFile(fixture)}).exitCode, 0);
    QCOMPARE(::unlink(fixture.inHome("Downloads/video.mkv").constData()), 0);
    QVERIFY(writeFile(fixture.inHome("Downloads/video.mkv"), 90'000'000));
    const auto before = wholeFixture(fixture);

    const CliRun run = cli(fixture, {"apply", planFile(fixture), "--yes", "--json"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(jsonOf(run)["freed"].toInteger(), 0);
    QCOMPARE(jsonOf(run)["outcomes"].toArray().at(0).toObject()["outcome"].toString(), QStringLiteral("skipped"));
    QCOMPARE(ownSize(fixture.inHome("Downloads/video.mkv")), 90'000'000);
    QCOMPARE(wholeFixture(fixture), before);
}

void RemovalTrustTest::entryNoLongerOwnedIsSkipped()
{
    if (::getuid() != 0)
        QSKIP("giving a file to another user needs root");
    HomeAndRoot fixture;
    const QByteArray entry = fixture.root + "/tmp/build-1234";
    QVERIFY(writeFile(entry + "/object.o", kBig));
    const RemovalPlan plan = handPlan(entry, fixture.root + "/tmp", PlanEntry::Action::remove);
    QCOMPARE(::lchown(entry.constData(), 65534, 65534), 0);
    const auto before = wholeFixture(fixture);

    const PlanReport report = executePlan(plan, Locations::at(fixture.home, fixture.root), {});
    QCOMPARE(report.count(PlanOutcome::Kind::skipped), 1);
    QVERIFY(testing::entryExists(entry + "/object.o"));
    QCOMPARE(wholeFixture(fixture), before);
}

void RemovalTrustTest::nestedCachesBelongToTheirOwnRow()
{
    HomeAndRoot fixture;
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    QVERIFY(writeFile(fixture.inHome(".cache/pip/http/blob"), kBig));
    QVERIFY(writeFile(fixture.inHome(".cache/pip/wheels/wheel"), kBig));
    QVERIFY(writeFile(fixture.inHome(".cache/JetBrains/IdeaIC2026.1/index"), kBig));
    QVERIFY(writeFile(fixture.inHome(".cache/fontconfig/cache"), kBig));

    const QList<CleanableItem> junk = CacheScanner(fixture.services()).scanJunk();
    QStringList rows;
    for (const CleanableItem &item : junk) {
        rows << QString::fromUtf8(item.path.mid(fixture.home.size() + 1)) + ' ' + caseName(item.category) + ' '
                + (item.isSelected ? "ticked" : "unticked");
    }
    rows.sort();
    QCOMPARE(rows,
             (QStringList{".cache/JetBrains/IdeaIC2026.1 developerCache unticked", ".cache/fontconfig cache ticked",
                          ".cache/pip/http packageManager ticked", ".cache/pip/wheels packageManager ticked"}));
    // Each byte once: pip's folder is not also a finding of the ~/.cache row.
    QVERIFY2(totalSize(junk) >= 4 * kBig && totalSize(junk) < 5 * kBig, qPrintable(QString::number(totalSize(junk))));

    const CliRun run = cli(fixture, {"clean", "--yes"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("Freed"), qPrintable(run.out));
    QVERIFY(testing::entryExists(fixture.inHome(".cache/JetBrains/IdeaIC2026.1/index")));
    QVERIFY(!testing::entryExists(fixture.inHome(".cache/pip/http")));
}

void RemovalTrustTest::hardLinkedDataIsNotCountedAsFreed()
{
    HomeAndRoot fixture;
    const QByteArray cached = fixture.inHome(".cache/uv/archive/wheel.whl");
    QVERIFY(testing::writeFile(cached, QByteArray(100'000, 'w')));
    QVERIFY(makeFolder(fixture.inHome("venv")));
    QCOMPARE(::link(cached.constData(), fixture.inHome("venv/wheel.whl").constData()), 0);
    QVERIFY(testing::writeFile(fixture.inHome(".cache/uv/only-here"), QByteArray(50'000, 'o')));

    const RemovalResult result = deletePermanently(fixture.inHome(".cache/uv"));
    QVERIFY(result.ok);
    QCOMPARE(result.bytesRemoved, 50'000); // the lone file, not the data another name keeps
    QCOMPARE(testing::readFile(fixture.inHome("venv/wheel.whl")), QByteArray(100'000, 'w'));
}

void RemovalTrustTest::unsearchableFolderDoesNotStopTheRest()
{
    HomeAndRoot fixture;
    const QByteArray item = fixture.inHome(".cache/app");
    for (char sibling = 'a'; sibling <= 'j'; ++sibling)
        QVERIFY(testing::writeFile(item + '/' + sibling + "/data", "x"));
    QVERIFY(testing::writeFile(item + "/locked/inside", "x"));
    QCOMPARE(::chmod((item + "/locked").constData(), 0600), 0);
    RemovalResult result;
    {
        WithoutFileAccessOverride asUser;
        result = deletePermanently(item);
    }
    ::chmod((item + "/locked").constData(), 0700);
    QVERIFY(!result.ok);
    QCOMPARE(testing::namesIn(item), QList<QByteArray>{"locked"});
}

void RemovalTrustTest::applyReportsEveryOutcome()
{
    HomeAndRoot fixture;
    const QByteArray cache = fixture.inHome(".cache");
    for (const char *name : {"removed", "trashed", "gone", "changed"})
        QVERIFY(testing::writeFile(cache + '/' + name + "/file", name));
    QVERIFY(testing::writeFile(cache + "/removed/inner", "inner"));
    RemovalPlan plan;
    plan.entries += handPlan(cache + "/removed", cache, PlanEntry::Action::remove).entries;
    plan.entries += handPlan(cache + "/removed/inner", cache, PlanEntry::Action::remove).entries;
    plan.entries += handPlan(cache + "/trashed", cache, PlanEntry::Action::trash).entries;
    plan.entries += handPlan(cache + "/gone", cache, PlanEntry::Action::remove).entries;
    plan.entries += handPlan(cache + "/changed/file", cache, PlanEntry::Action::remove).entries;
    testing::removeTree(cache + "/gone");
    QVERIFY(testing::writeFile(cache + "/changed/file", "rewritten, and longer"));

    const PlanReport report = executePlan(plan, Locations::at(fixture.home, fixture.root), {});
    QStringList outcomes;
    for (const PlanOutcome &outcome : report.outcomes)
        outcomes << QString::fromUtf8(fileName(outcome.entry.path)) + '=' + outcomeName(outcome.kind);
    // An entry inside another entry goes first, so its outcome is its own.
    QCOMPARE(outcomes,
             (QStringList{"inner=removed", "removed=removed", "trashed=trashed", "gone=gone", "file=skipped"}));
    QVERIFY(!report.succeeded());
    QVERIFY(testing::entryExists(fixture.inHome(".local/share/Trash/files/trashed/file")));
    QCOMPARE(testing::readFile(cache + "/changed/file"), QByteArray("rewritten, and longer"));
}

void RemovalTrustTest::keptDuplicateMustStillBeThere()
{
    HomeAndRoot fixture;
    QVERIFY(testing::writeFile(fixture.inHome("Documents/report.pdf"), QByteArray(5000, 'r')));
    QVERIFY(testing::writeFile(fixture.inHome("Downloads/report.pdf"), QByteArray(5000, 'r')));
    QCOMPARE(cli(fixture, {"duplicates", "--plan-out", planFile(fixture)}).exitCode, 0);
    QString error;
    const RemovalPlan plan = planFromJson(testing::readFile(planFile(fixture)), error).value();
    QCOMPARE(plan.entries.size(), 1);
    QVERIFY(plan.entries[0].keptCopy);
    QCOMPARE(::unlink(plan.entries[0].keptCopy->constData()), 0);

    const CliRun run = cli(fixture, {"apply", planFile(fixture), "--yes"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(testing::entryExists(plan.entries[0].path));
}

void RemovalTrustTest::planFilesKeepBytesAndRefuseDoubt_data()
{
    QTest::addColumn<QByteArray>("edit"); // what replaces the entry's "action" line, or empty
    QTest::addColumn<QString>("error"); // empty: the plan is read
    QTest::newRow("as written") << QByteArray() << QString();
    QTest::newRow("unknown action") << QByteArray("\"action\": \"shred\"") << "unknown action \"shred\"";
    QTest::newRow("a NUL in the path") << QByteArray("\"path\": \"/home/a\\u0000b\"")
                                       << "an entry without an absolute path and scan root";
}

void RemovalTrustTest::planFilesKeepBytesAndRefuseDoubt()
{
    QFETCH(QByteArray, edit);
    QFETCH(QString, error);
    PlanEntry entry;
    entry.action = PlanEntry::Action::trash;
    entry.path = "/home/u/Downloads/caf\xe9\n.txt"; // not UTF-8, and a newline
    entry.scanRoot = "/home/u/Downloads";
    entry.identity = {dev_t(0xFFFF'0000'1234), ino_t(0x7FFF'FFFF'FFFF'FFF1), EntryType::regular, 1000,
                      123'456'789'012,         1'765'000'000'123'456'789};
    entry.size = 123'456'789'012;
    const RemovalPlan plan{{entry}, {}};
    QByteArray json = QJsonDocument(planToJson(plan)).toJson();
    if (!edit.isEmpty()) {
        QJsonObject object = QJsonDocument::fromJson(json).object();
        QJsonArray entries = object["entries"].toArray();
        QJsonObject first = entries[0].toObject();
        const QJsonObject change = QJsonDocument::fromJson("{" + edit + "}").object();
        for (auto it = change.begin(); it != change.end(); ++it) {
            first.insert(it.key(), it.value());
            first.remove(it.key() + "Bytes");
        }
        entries[0] = first;
        object["entries"] = entries;
        json = QJsonDocument(object).toJson();
    }
    QString message;
    const std::optional<RemovalPlan> read = planFromJson(json, message);
    if (error.isEmpty()) {
        QVERIFY2(read, qPrintable(message));
        QCOMPARE(*read, plan);
    } else {
        QVERIFY(!read);
        QVERIFY2(message.startsWith(error), qPrintable(message));
    }
}

void RemovalTrustTest::homeIsReadFromTheEnvironment()
{
    HomeAndRoot fixture;
    const QByteArray saved = qgetenv("HOME");
    qputenv("HOME", fixture.home + '/');
    const QByteArray home = Locations::forCurrentUser().home;
    qputenv("HOME", saved);
    QCOMPARE(home, fixture.home);
}

QTEST_GUILESS_MAIN(RemovalTrustTest)
#include "tst_removal_trust.moc"
