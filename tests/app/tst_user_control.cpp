#include "app/AppState.h"
#include "app/ExclusionList.h"
#include "app/PathText.h"
#include "app/PutBack.h"
#include "app/model/PreferenceKeys.h"
#include "support/CliRun.h"
#include "support/ScanFixture.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace nuvrel;
using namespace nuvrel::testing;

// Undo from the journal, the exclusion list, and the setting that sends
// junk through the Trash.
class UserControlTest : public QObject
{
    Q_OBJECT
private slots:
    void putBackRestoresTheTreeButNeverOverwrites();
    void cleanupWithJunkToTrashCanBePutBackFromTheWindow();
    void excludes_data();
    void excludes();
    void exclusionLeavesEveryScanOut_data();
    void exclusionLeavesEveryScanOut();
    void excludingAFindingTakesItOutOfTheResultsAtOnce();
    void folderFromADialogIsExcludedAsItIs_data();
    void folderFromADialogIsExcludedAsItIs();
    void cliRestoresTheLastSession();
};

namespace {

PlanEntry trashEntry(const QByteArray &path, const QByteArray &root)
{
    PlanEntry entry;
    entry.action = PlanEntry::Action::trash;
    entry.path = path;
    entry.scanRoot = root;
    entry.identity = *FileIdentity::ofPath(path);
    entry.size = 1;
    return entry;
}

// The home as the user sees it: the Trash and Nuvrel's own data (both in
// .local/share) and its settings left out.
QMap<QByteArray, QByteArray> homeSnapshot(const QByteArray &home)
{
    return treeSnapshot(home, {".local", ".config"});
}

} // namespace

void UserControlTest::putBackRestoresTheTreeButNeverOverwrites()
{
    FixturePlatform fixture;
    const QByteArray home = fixture.home();
    const QByteArray docs = home + "/Documents";
    QVERIFY(writeFile(docs + "/report.pdf", "report"));
    QVERIFY(writeFile(docs + "/project/notes.txt", "notes"));
    QVERIFY(writeFile(docs + "/project/deeper/plan.txt", "plan"));
    QVERIFY(writeFile(docs + "/taken.txt", "old"));
    QVERIFY(writeFile(docs + "/emptied.txt", "gone"));
    QVERIFY(writeFile(docs + "/\xff\xfe.bin", "bytes"));
    const QMap<QByteArray, QByteArray> before = homeSnapshot(home);

    // A folder and a file inside it, a name that is not UTF-8, and two that
    // will not come back.
    const RemovalPlan plan{{trashEntry(docs + "/project", docs), trashEntry(docs + "/project/deeper/plan.txt", docs),
                            trashEntry(docs + "/report.pdf", docs), trashEntry(docs + "/taken.txt", docs),
                            trashEntry(docs + "/emptied.txt", docs), trashEntry(docs + "/\xff\xfe.bin", docs)},
                           {}};
    {
        RecordedRemoval journal(fixture.services().locations, "Large Files", fixture.clock().now());
        const PlanReport report = executePlan(plan, fixture.services().locations, {}, {}, nullptr, &journal);
        QCOMPARE(report.count(PlanOutcome::Kind::trashed), 6);
    }
    const JournalSession session = RemovalJournal::load(fixture.services().locations).last();
    QCOMPARE(session.items.size(), 6);
    QVERIFY(!entryExists(docs + "/project"));

    // Meanwhile another file takes one original path, and one entry is
    // emptied from the Trash.
    QVERIFY(writeFile(docs + "/taken.txt", "new"));
    const JournalItem emptied = *std::find_if(session.items.cbegin(), session.items.cend(),
                                              [&](const JournalItem &i) { return i.path.endsWith("emptied.txt"); });
    removeTree(emptied.trashFolder + "/files/" + emptied.trashName);

    const std::optional<QList<PutBackOutcome>> outcomes = putBack(fixture.services().locations, session.id);
    QVERIFY(outcomes);
    QMap<QByteArray, PutBackOutcome::Kind> kinds;
    for (const PutBackOutcome &outcome : *outcomes)
        kinds.insert(outcome.item.path.mid(docs.size() + 1), outcome.kind);
    QCOMPARE(kinds.value("taken.txt"), PutBackOutcome::Kind::taken);
    QCOMPARE(kinds.value("emptied.txt"), PutBackOutcome::Kind::emptied);
    QCOMPARE(kinds.values().count(PutBackOutcome::Kind::restored), 4);
    QCOMPARE(putBackMessage(*outcomes).left(33), "Put back 4 items \u2014 2 not put back");

    // Everything else is exactly as it was; the newcomer was not replaced
    // and the taken item waits in the Trash with its .trashinfo.
    QMap<QByteArray, QByteArray> expected = before;
    expected.remove("Documents/emptied.txt");
    expected.remove("Documents/taken.txt");
    QMap<QByteArray, QByteArray> after = homeSnapshot(home);
    after.remove("Documents/taken.txt");
    QCOMPARE(after, expected);
    QCOMPARE(readFile(docs + "/taken.txt"), QByteArray("new"));
    const JournalItem taken = *std::find_if(session.items.cbegin(), session.items.cend(),
                                            [&](const JournalItem &i) { return i.path.endsWith("taken.txt"); });
    QCOMPARE(readFile(taken.trashFolder + "/files/" + taken.trashName), QByteArray("old"));
    QVERIFY(entryExists(taken.trashFolder + "/info/" + taken.trashName + ".trashinfo"));
    QVERIFY(!entryExists(taken.trashFolder + "/info/report.pdf.trashinfo"));

    // The journal remembers what came back; a second Put Back moves nothing.
    const QList<JournalSession> recorded = RemovalJournal::load(fixture.services().locations);
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(journalItemState(recorded[0].items[0]), JournalItemState::putBack);
    const std::optional<QList<PutBackOutcome>> again = putBack(fixture.services().locations, session.id);
    QCOMPARE(again->count(), 6);
    QVERIFY(std::none_of(again->cbegin(), again->cend(),
                         [](const PutBackOutcome &o) { return o.kind == PutBackOutcome::Kind::restored; }));
}

void UserControlTest::cleanupWithJunkToTrashCanBePutBackFromTheWindow()
{
    FixturePlatform fixture;
    // The running system's processes: the scan can tell nothing uses the cache.
    QVERIFY(testing::makeLink("/proc", fixture.systemRoot() + "/proc"));
    const QByteArray cache = fixture.home() + "/.cache/app";
    QVERIFY(test::writeFile(cache + "/data", 2'000'000));
    fixture.preferences().setBool(PreferenceKeys::junkToTrash, true);
    const QMap<QByteArray, QByteArray> before = homeSnapshot(fixture.home());

    AppState state(fixture.services());
    state.setPaceScale(0);
    QCoro::waitFor(state.cleanup()->runScan());
    QVERIFY(state.cleanup()->scanState().hasResults());
    QCOMPARE(state.cleanup()->scanState().payload().items.size(), 1);
    QCoro::waitFor(state.cleanup()->clean());
    // The disk keeps the bytes until the Trash is emptied.
    QCOMPARE(state.cleanup()->scanState().payload().message, "Moved 2 MB to the Trash");
    QVERIFY(!entryExists(cache));

    RecentlyRemovedState &recent = *state.recentlyRemoved();
    QCOMPARE(recent.sessions().size(), 1);
    const QVariantMap session = recent.sessions().first().toMap();
    QCOMPARE(session["source"].toString(), "Cleanup");
    QCOMPARE(session["itemCount"].toInt(), 1);
    QCOMPARE(session["restorable"].toInt(), 1);
    recent.putBackSession(session["id"].toString());
    QCOMPARE(recent.message(), "Put back 1 item");
    QCOMPARE(homeSnapshot(fixture.home()), before);
    QCOMPARE(recent.sessions().first().toMap()["restorable"].toInt(), 0);
}

void UserControlTest::excludes_data()
{
    QTest::addColumn<QByteArray>("excluded");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("left");
    QTest::newRow("the path itself") << QByteArray("/h/a") << QByteArray("/h/a") << true;
    QTest::newRow("below it") << QByteArray("/h/a") << QByteArray("/h/a/b/c") << true;
    QTest::newRow("a finding holding it") << QByteArray("/h/.cache/app/keep") << QByteArray("/h/.cache") << true;
    QTest::newRow("a name that only starts alike") << QByteArray("/h/a") << QByteArray("/h/ab") << false;
    QTest::newRow("a sibling") << QByteArray("/h/a/x") << QByteArray("/h/a/y") << false;
    QTest::newRow("bytes that are not UTF-8") << QByteArray("/h/\xff") << QByteArray("/h/\xff/f") << true;
    QTest::newRow("a trailing slash") << QByteArray("/h/a/") << QByteArray("/h/a/f") << true;
}

void UserControlTest::excludes()
{
    QFETCH(QByteArray, excluded);
    QFETCH(QByteArray, path);
    QFETCH(bool, left);
    FixturePlatform fixture;
    ExclusionList::add(fixture.preferences(), excluded);
    ExclusionList::add(fixture.preferences(), excluded); // once only
    QCOMPARE(ExclusionList::texts(fixture.preferences()).size(), 1);
    // Stored as text, read back as the same bytes.
    PreferencesStore reread(fixture.settingsFile());
    QCOMPARE(ExclusionList::excludes(ExclusionList::paths(reread), path), left);
    ExclusionList::remove(fixture.preferences(), ExclusionList::texts(fixture.preferences()).first());
    QVERIFY(ExclusionList::paths(fixture.preferences()).isEmpty());
}

void UserControlTest::exclusionLeavesEveryScanOut_data()
{
    using Paths = QList<QByteArray>;
    QTest::addColumn<Paths>("command");
    QTest::addColumn<Paths>("files"); // made under home
    QTest::addColumn<Paths>("kept"); // findings before and after
    QTest::addColumn<Paths>("left"); // findings before, gone after
    QTest::addColumn<QByteArray>("excluded");
    QTest::newRow("junk: a finding that holds the path")
        << Paths{"junk"} << Paths{".cache/one/data", ".cache/two/keep/data"} << Paths{".cache/one"}
        << Paths{".cache/two"} << QByteArray(".cache/two/keep");
    QTest::newRow("large files") << Paths{"large"} << Paths{"Downloads/a.iso", "Downloads/old/b.iso"}
                                 << Paths{"Downloads/a.iso"} << Paths{"Downloads/old/b.iso"}
                                 << QByteArray("Downloads/old");
    QTest::newRow("photos") << Paths{"photos"} << Paths{"Pictures/a.jpg", "Pictures/private/b.jpg"}
                            << Paths{"Pictures/a.jpg"} << Paths{"Pictures/private/b.jpg"}
                            << QByteArray("Pictures/private");
    QTest::newRow("duplicates: a group left with one copy goes")
        << Paths{"duplicates"} << Paths{"Documents/a.txt", "Desktop/a.txt", "Documents/keep/c.bin", "Desktop/c.bin"}
        << Paths{"Documents/a.txt", "Desktop/a.txt"} << Paths{"Documents/keep/c.bin", "Desktop/c.bin"}
        << QByteArray("Documents/keep");
    QTest::newRow("applications") << Paths{"apps"}
                                  << Paths{"Applications/Tool.AppImage", "Applications/Editor.AppImage"}
                                  << Paths{"Applications/Tool.AppImage"} << Paths{"Applications/Editor.AppImage"}
                                  << QByteArray("Applications/Editor.AppImage");
    QTest::newRow("review") << Paths{"review"}
                            << Paths{".config/autostart/tool.desktop", ".config/autostart/sync.desktop"}
                            << Paths{".config/autostart/tool.desktop"} << Paths{".config/autostart/sync.desktop"}
                            << QByteArray(".config/autostart/sync.desktop");
}

void UserControlTest::exclusionLeavesEveryScanOut()
{
    QFETCH(QList<QByteArray>, command);
    QFETCH(QList<QByteArray>, files);
    QFETCH(QList<QByteArray>, kept);
    QFETCH(QList<QByteArray>, left);
    QFETCH(QByteArray, excluded);
    test::HomeAndRoot fixture;
    for (const QByteArray &file : files) {
        const QByteArray path = fixture.inHome(file);
        if (file.endsWith(".desktop"))
            QVERIFY(writeFile(path, "[Desktop Entry]\nType=Application\nName=X\nExec=/opt/missing\n"));
        else if (file.endsWith(".iso"))
            QVERIFY(test::writeFile(path, 60'000'000));
        else if (file.startsWith(".cache"))
            QVERIFY(test::writeFile(path, 2'000'000));
        else
            QVERIFY(writeFile(path, file.endsWith(".bin") ? "other" : "same content"));
    }
    // A finding's path as the JSON output quotes it.
    const auto quoted = [&](const QByteArray &relative) {
        return QStringLiteral("\"%1\"").arg(QString::fromUtf8(fixture.inHome(relative)));
    };
    const auto scan = [&] { return runCli(command + QList<QByteArray>{"--json"}, fixture.home, fixture.root).out; };
    const QString before = scan();
    for (const QByteArray &finding : kept + left)
        QVERIFY2(before.contains(quoted(finding)), qPrintable(before));

    QCOMPARE(runCli({"exclusions", "add", fixture.inHome(excluded)}, fixture.home, fixture.root).exitCode, 0);
    const QString after = scan();
    for (const QByteArray &finding : left)
        QVERIFY2(!after.contains(quoted(finding)), qPrintable(after));
    for (const QByteArray &finding : kept)
        QVERIFY2(after.contains(quoted(finding)), qPrintable(after));
}

void UserControlTest::excludingAFindingTakesItOutOfTheResultsAtOnce()
{
    FixturePlatform fixture;
    QVERIFY(test::writeFile(fixture.home() + "/Downloads/old/a.iso", 60'000'000));
    QVERIFY(test::writeFile(fixture.home() + "/Downloads/old/b.iso", 70'000'000));
    QVERIFY(test::writeFile(fixture.home() + "/Movies/c.mkv", 80'000'000));
    AppState state(fixture.services());
    state.setPaceScale(0);
    QCoro::waitFor(state.clutter()->scanLargeFiles());
    const QList<CleanableItem> found = state.clutter()->largeFiles()->scanState().payload().items;
    QCOMPARE(found.size(), 3);
    const auto withName = [&](const QString &name) {
        return std::find_if(found.cbegin(), found.cend(), [&](const CleanableItem &i) { return i.name == name; })
            ->id.toString();
    };
    QSignalSpy changed(state.exclusions(), &Exclusions::pathsChanged);
    state.clutter()->largeFiles()->exclude(withName("a.iso"), true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(state.exclusions()->texts(), QStringList{QString::fromUtf8(fixture.home() + "/Downloads/old")});
    QCOMPARE(state.clutter()->largeFiles()->scanState().payload().items.size(), 1);
    QCOMPARE(state.clutter()->largeFiles()->scanState().payload().itemCount, 1);
    QCOMPARE(state.clutter()->largeFiles()->scanState().payload().items.first().name, "c.mkv");

    // A new scan leaves it out too, until the exclusion is removed.
    QCoro::waitFor(state.clutter()->scanLargeFiles());
    QCOMPARE(state.clutter()->largeFiles()->scanState().payload().items.size(), 1);
    state.exclusions()->remove(state.exclusions()->texts().first());
    QCoro::waitFor(state.clutter()->scanLargeFiles());
    QCOMPARE(state.clutter()->largeFiles()->scanState().payload().items.size(), 3);
}

void UserControlTest::folderFromADialogIsExcludedAsItIs_data()
{
    QTest::addColumn<QByteArray>("folder"); // under home
    QTest::newRow("plain") << QByteArray("Downloads/old");
    QTest::newRow("space and percent sign") << QByteArray("Downloads/old 100%");
    QTest::newRow("not UTF-8") << QByteArray("Downloads/caf\xe9");
}

// A folder dialog gives a file URL; the exclusion is the folder's own bytes,
// so that it matches the findings inside it.
void UserControlTest::folderFromADialogIsExcludedAsItIs()
{
    QFETCH(QByteArray, folder);
    FixturePlatform fixture;
    const QByteArray path = fixture.home() + '/' + folder;
    QVERIFY(test::writeFile(path + "/a.iso", 60'000'000));
    QVERIFY(test::writeFile(fixture.home() + "/Movies/c.mkv", 80'000'000));
    AppState state(fixture.services());
    state.setPaceScale(0);
    QCoro::waitFor(state.clutter()->scanLargeFiles());
    QCOMPARE(state.clutter()->largeFiles()->scanState().payload().items.size(), 2);

    state.exclusions()->add(fileUrl(path));
    QCOMPARE(state.exclusions()->paths(), QList<QByteArray>{path});
    const QList<CleanableItem> left = state.clutter()->largeFiles()->scanState().payload().items;
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().name, "c.mkv");
}

void UserControlTest::cliRestoresTheLastSession()
{
    test::HomeAndRoot fixture;
    QVERIFY(test::writeFile(fixture.inHome("Downloads/a.iso"), 60'000'000));
    const QMap<QByteArray, QByteArray> before = homeSnapshot(fixture.home);
    const QByteArray plan = fixture.dir.path() + "/plan.json";
    QCOMPARE(runCli({"large", "--plan-out", plan}, fixture.home, fixture.root).exitCode, 0);
    QCOMPARE(runCli({"apply", plan, "--yes"}, fixture.home, fixture.root).exitCode, 0);
    QVERIFY(!entryExists(fixture.inHome("Downloads/a.iso")));

    const CliRun history = runCli({"history", "--json"}, fixture.home, fixture.root);
    const QJsonArray sessions = QJsonDocument::fromJson(history.out.toUtf8()).array();
    QCOMPARE(sessions.size(), 1);
    QCOMPARE(sessions[0]["source"].toString(), "nuvrel-cli apply");
    QCOMPARE(sessions[0]["items"][0]["state"].toString(), "In the Trash");

    // Without --yes nothing moves.
    QCOMPARE(runCli({"restore", "--last"}, fixture.home, fixture.root).exitCode, 0);
    QVERIFY(!entryExists(fixture.inHome("Downloads/a.iso")));
    const CliRun restore = runCli({"restore", "--session", sessions[0]["id"].toString().toUtf8(), "--yes", "--json"},
                                  fixture.home, fixture.root);
    QCOMPARE(restore.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(restore.out.toUtf8())["outcomes"][0]["outcome"].toString(), "restored");
    QCOMPARE(homeSnapshot(fixture.home), before);
    QCOMPARE(runCli({"restore", "--session", "nope", "--yes"}, fixture.home, fixture.root).exitCode, 2);
}

QTEST_GUILESS_MAIN(UserControlTest)
#include "tst_user_control.moc"
