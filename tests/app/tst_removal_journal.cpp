/*
 * Tests the Recently Removed journal from three sides: CLI processes started with startCli or
 * runCli, the window's AppState, and direct writes through JournalStore. The helpers make one-byte
 * files with a matching RemovalPlan and either write it as JSON for the CLI's apply or run it in
 * process through executePlan with a RecordedRemoval. Each test then reads the journal back with
 * RemovalJournal::load and compares it with what is on disk. Some tests stop a CLI process mid-way
 * with a signal, and others plant links, damaged databases or old layouts before recording. Put
 * Back goes through putBack, and journalItemState is checked against where each file actually is.
 */
#include "app/AppState.h"
#include "app/PutBack.h"
#include "app/RemovalJournal.h"
#include "app/model/PreferenceKeys.h"
#include "platform/TrashRestore.h"
#include "support/CliRun.h"
#include "support/ScanFixture.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <sqlite3.h>
#include <unistd.h>

using namespace nuvrel;
using namespace nuvrel::testing;
using nuvrel::test::HomeAndRoot;

// The Recently Removed journal: every record kept whatever happens around
// it (other processes, kills, size), nothing removed when it cannot be
// written, and Put Back that trusts only a Trash and never follows a link.
class RemovalJournalTest : public QObject
{
    Q_OBJECT
private slots:
    void concurrentAppliesKeepEverySession();
    void unwritableJournalRemovesNothing_data();
    void unwritableJournalRemovesNothing();
    void windowRemovesNothingWithoutAJournal();
    void legacyJournalIsImportedOnce();
    void historyPastTheOldCapIsKept();
    void oldSessionsArePrunedWhole();
    void strangeDatabaseIsSetAside_data();
    void strangeDatabaseIsSetAside();
    void interruptedRestoreKeepsEveryRecord_data();
    void interruptedRestoreKeepsEveryRecord();
    void cutOffRemovalKeepsItsRecord_data();
    void cutOffRemovalKeepsItsRecord();
    void killedApplyKeepsEveryRecord();
    void firstLayoutKeepsItsRecords();
    void onlyATrashIsRestoredFrom_data();
    void onlyATrashIsRestoredFrom();
    void itemStates_data();
    void itemStates();
    void putBackNeverFollowsALinkOnTheWay();
    void restorePrintsNamesEscaped();
};

namespace {

// The user id as bytes, used to build the per-user trash names ".Trash-UID" and ".Trash/UID" in
// the onlyATrashIsRestoredFrom and itemStates rows.
const QByteArray uid = QByteArray::number(::getuid());

// The optional from FileIdentity::ofPath is dereferenced directly, so path must already exist when
// this is called. The size is always 1, matching the one-byte files filesAndPlan writes.
PlanEntry entryFor(const QByteArray &path, const QByteArray &root, PlanEntry::Action action)
{
    PlanEntry entry;
    entry.action = action;
    entry.path = path;
    entry.scanRoot = root;
    entry.identity = *FileIdentity::ofPath(path);
    entry.size = 1;
    return entry;
}

// count files of one byte under folder, and the plan that removes them.
RemovalPlan filesAndPlan(const QByteArray &folder, const QByteArray &root, int count, PlanEntry::Action action)
{
    // Files are named f0 to f(count-1), so count 3 gives f0, f1 and f2. If any write fails the
    // plan comes back empty, and a caller's later item count then fails instead of reading past
    // the end.
    RemovalPlan plan;
    for (int i = 0; i < count; ++i) {
        const QByteArray path = folder + "/f" + QByteArray::number(i);
        if (!writeFile(path, "x"))
            return {};
        plan.entries.append(entryFor(path, root, action));
    }
    return plan;
}

bool writePlan(const QByteArray &file, const RemovalPlan &plan)
{
    // The plan goes to disk through planToJson, the form the CLI's "apply PLAN" command reads.
    return writeFile(file, QJsonDocument(planToJson(plan)).toJson());
}

// Runs the plan as the window does, recorded; the session it made.
JournalSession runRecorded(const Locations &locations, const RemovalPlan &plan)
{
    {
        // The inner block ends the RecordedRemoval's life before the journal is read, so whatever
        // it finishes on destruction has happened before load runs.
        RecordedRemoval journal(locations, QStringLiteral("Large Files"), QDateTime::currentDateTimeUtc());
        // The RecordedRemoval is passed as the plan's recorder in the last argument, so each entry
        // is journalled as executePlan removes it.
        executePlan(plan, locations, {}, {}, nullptr, &journal);
    }
    const QList<JournalSession> sessions = RemovalJournal::load(locations);
    // A default session with no items stands for "nothing recorded", which callers detect through
    // items.size().
    return sessions.isEmpty() ? JournalSession{} : sessions.last();
}

// Writes one session of the given items straight into the journal.
bool recordItems(const Locations &locations, const QList<JournalItem> &items)
{
    // The session is opened with source "test". If beginSession or any add fails, the function
    // returns at once and endSession is never called.
    JournalStore store(RemovalJournal::folder(locations));
    if (!store.beginSession(QDateTime::currentDateTimeUtc(), QStringLiteral("test")))
        return false;
    for (const JournalItem &item : items) {
        if (!store.add(item))
            return false;
    }
    // oldSessionsArePrunedWhole expects a session closed here with no items not to be kept.
    store.endSession();
    return true;
}

// A hand-made item that claims to be in trashFolder under trashName. Nothing is written to that
// folder, so each test lays out the Trash it needs itself.
JournalItem trashedItem(const QByteArray &path, const QByteArray &trashFolder, const QByteArray &name)
{
    JournalItem item;
    item.path = path;
    item.trashed = true;
    item.size = 1;
    item.trashFolder = trashFolder;
    item.trashName = name;
    return item;
}

// The QProcess is owned by parent and deleted with it. start() returns at once, so callers must
// wait for the process themselves.
QProcess *startCli(const QList<QByteArray> &arguments, QObject *parent)
{
    QStringList texts;
    for (const QByteArray &argument : arguments)
        texts.append(QFile::decodeName(argument));
    auto *process = new QProcess(parent);
    process->start(QStringLiteral(NUVREL_CLI_PATH), texts);
    return process;
}

// Passes everything to the journal until an entry's removal is written
// down, then stands for a process cut off there: the entry goes or stays as
// told, and nothing more reaches the journal.
class CutOffRecorder : public PlanRecorder
{
public:
    // Holds the journal by reference, so the RecordedRemoval must outlive this recorder. In
    // cutOffRemovalKeepsItsRecord both live in the same block.
    CutOffRecorder(RecordedRemoval &journal, bool letGo) : m_journal(journal), m_letGo(letGo) {}
    bool ready() override { return m_journal.ready(); }
    bool removing(const PlanEntry &entry, const QByteArray &trashFolder, const QByteArray &trashName) override
    {
        // The journal writes its record first, and only then does m_letGo decide whether
        // executePlan goes on with the removal. With m_letGo false the file stays, and the test
        // expects no session listed for a record written ahead of a removal that never happened.
        return m_journal.removing(entry, trashFolder, trashName) && m_letGo;
    }
    // The outcome is dropped and false returned, so the journal never learns the result, as if the
    // process ended right after the removal step.
    bool record(const PlanOutcome &) override { return false; }

private:
    RecordedRemoval &m_journal;
    bool m_letGo;
};

} // namespace

// Four CLI applies run at once against one home and journal. None of their sessions or items may
// be lost or merged.
void RemovalJournalTest::concurrentAppliesKeepEverySession()
{
    HomeAndRoot fixture;
    constexpr int kProcesses = 4;
    constexpr int kItems = 150;
    QObject owner;
    QList<QProcess *> processes;
    for (int p = 0; p < kProcesses; ++p) {
        const QByteArray folder = fixture.inHome("Downloads/p" + QByteArray::number(p));
        // Each process gets its own folder p0 to p3, so no two plans name the same file, while all
        // share the Downloads scan root.
        const RemovalPlan plan = filesAndPlan(folder, fixture.inHome("Downloads"), kItems, PlanEntry::Action::remove);
        const QByteArray planFile = fixture.dir.path() + "/plan" + QByteArray::number(p) + ".json";
        QVERIFY(writePlan(planFile, plan));
        processes.append(
            startCli({"apply", planFile, "--yes", "--home", fixture.home, "--system-root", fixture.root}, &owner));
    }
    for (QProcess *process : processes) {
        // Each process is given up to 120 seconds to finish before the test fails.
        QVERIFY(process->waitForFinished(120'000));
        QCOMPARE(process->exitCode(), 0);
    }

    const QList<JournalSession> sessions = RemovalJournal::load(fixture.services().locations);
    QCOMPARE(sessions.size(), kProcesses);
    QSet<QByteArray> recorded;
    for (const JournalSession &session : sessions) {
        QCOMPARE(session.source, "nuvrel-cli apply");
        QCOMPARE(session.items.size(), kItems);
        for (const JournalItem &item : session.items)
            recorded.insert(item.path);
    }
    // 4 × 150 = 600 distinct paths, so every item of every process was recorded exactly once
    // across the four sessions.
    QCOMPARE(recorded.size(), kProcesses * kItems);
}

void RemovalJournalTest::unwritableJournalRemovesNothing_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    // "PLAN" is a placeholder that the test swaps for the real plan file path.
    QTest::newRow("apply") << QList<QByteArray>{"apply", "PLAN", "--yes"};
    QTest::newRow("clean") << QList<QByteArray>{"clean", "--yes"};
}

// A file where the journal's folder belongs cannot be written by anyone,
// root included.
void RemovalJournalTest::unwritableJournalRemovesNothing()
{
    QFETCH(QList<QByteArray>, arguments);
    HomeAndRoot fixture;
    // The running system's processes: the scan can tell nothing uses the cache.
    QVERIFY(makeLink("/proc", fixture.root + "/proc"));
    // A 2,000,000-byte cache file gives "clean" something it would remove if it went ahead.
    QVERIFY(test::writeFile(fixture.inHome(".cache/app/data"), 2'000'000));
    QVERIFY(writeFile(fixture.inHome("Downloads/keep.txt"), "keep"));
    const QByteArray planFile = fixture.dir.path() + "/plan.json";
    QVERIFY(writePlan(planFile,
                      RemovalPlan{{entryFor(fixture.inHome("Downloads/keep.txt"), fixture.inHome("Downloads"),
                                            PlanEntry::Action::remove)},
                                  {}}));
    // Only the placeholder argument is replaced. The loop works on the fetched copy, so the data
    // row is left unchanged.
    for (QByteArray &argument : arguments) {
        if (argument == "PLAN")
            argument = planFile;
    }
    QVERIFY(writeFile(fixture.inHome(".local/share/Nuvrel"), "not a folder"));
    // The snapshot covers the plan, the cache file, keep.txt and the blocking file, so any removal
    // at all would show in the comparison.
    const QMap<QByteArray, QByteArray> before = treeSnapshot(fixture.dir.path());

    const CliRun run = runCli(arguments, fixture.home, fixture.root);
    // The CLI must fail with exit code 1 rather than remove things without a journal.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("Nothing was removed: the Recently Removed journal cannot be written"),
             qPrintable(run.err));
    QCOMPARE(treeSnapshot(fixture.dir.path()), before);
}

void RemovalJournalTest::windowRemovesNothingWithoutAJournal()
{
    FixturePlatform fixture;
    QVERIFY(test::writeFile(fixture.home() + "/.cache/app/data", 2'000'000));
    // A plain file takes the place of the journal folder under dataHome, as in the CLI test.
    QVERIFY(writeFile(fixture.services().locations.dataHome + "/Nuvrel", "not a folder"));
    const QMap<QByteArray, QByteArray> before = treeSnapshot(fixture.home());

    AppState state(fixture.services());
    // Pace scale 0 is set before any scan or clean runs on this state.
    state.setPaceScale(0);
    QCoro::waitFor(state.cleanup()->runScan());
    // The scan must find exactly the one cache file, so the clean below has something to refuse.
    QCOMPARE(state.cleanup()->scanState().payload().items.size(), 1);
    QCoro::waitFor(state.cleanup()->clean());
    const ScanResults &results = state.cleanup()->scanState().payload();
    QVERIFY2(results.message.startsWith("Nothing was removed: the Recently Removed journal cannot be written"),
             qPrintable(results.message));
    // The refused item stays in the results, so nothing is dropped from the list when the clean is
    // refused.
    QCOMPARE(results.items.size(), 1);
    QCOMPARE(treeSnapshot(fixture.home()), before);
}

void RemovalJournalTest::legacyJournalIsImportedOnce()
{
    FixturePlatform fixture;
    const Locations &locations = fixture.services().locations;
    // The old single-file JSON journal, which the first load is expected to take over.
    const QByteArray legacy = RemovalJournal::legacyFilePath(locations);
    // The second item's path is not UTF-8: its bytes are kept in base64.
    QVERIFY(writeFile(legacy, R"({"version": 1, "sessions": [
        {"id": "aaaa1111", "time": "2026-03-01T10:00:00.000Z", "source": "Cleanup", "items": [
            {"path": "/h/.cache/x", "action": "deleted", "size": 9},
            {"path": "/h/\ufffd.bin", "pathBytes": "L2gv/y5iaW4=", "action": "trashed", "size": 5,
             "trashFolder": "/h/.local/share/Trash", "trashName": "\ufffd.bin", "trashNameBytes": "/y5iaW4=",
             "putBack": true}]},
        {"id": "bbbb2222", "time": "2026-03-02T10:00:00.000Z", "source": "Large Files", "items": [
            {"path": "/h/big.iso", "action": "trashed", "size": 7, "trashFolder": "/h/.local/share/Trash",
             "trashName": "big.iso", "putBack": false}]}]})"));

    // The expected session count is passed in because it changes once a new session is added. The
    // contents of the first two sessions must stay the same every time.
    const auto check = [&locations](qsizetype expected) {
        const QList<JournalSession> sessions = RemovalJournal::load(locations);
        QCOMPARE(sessions.size(), expected);
        QCOMPARE(sessions[0].id, "aaaa1111");
        QCOMPARE(sessions[0].time, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(sessions[0].items.size(), 2);
        // The JSON "path" holds a replacement character, yet the expected path holds the raw byte
        // 0xff. So the loaded path must come from pathBytes, and the trash name from
        // trashNameBytes.
        QCOMPARE(sessions[0].items[1].path, QByteArray("/h/\xff.bin"));
        QCOMPARE(sessions[0].items[1].trashName, QByteArray("\xff.bin"));
        QVERIFY(sessions[0].items[1].putBack);
        // An item with action "deleted" loads as not trashed.
        QVERIFY(!sessions[0].items[0].trashed);
        QCOMPARE(sessions[1].source, "Large Files");
        QCOMPARE(sessions[1].items[0].size, 7);
    };
    // The first load imports the legacy file and renames it with the ".imported" suffix, as the
    // next two checks show.
    check(2);
    QVERIFY(!entryExists(legacy));
    QVERIFY(entryExists(legacy + ".imported"));
    // Loading again reads the imported copy only, so the count stays at 2 with no duplicates.
    check(2);
    // The same file back in its place (a kill before it was renamed) is
    // not taken over a second time.
    QVERIFY(::rename((legacy + ".imported").constData(), legacy.constData()) == 0);
    // Even with the legacy file back in its old place, the count stays at 2, so an import already
    // done is recognised.
    check(2);
    QVERIFY(recordItems(locations, {trashedItem("/h/new", "/h/.local/share/Trash", "new")}));
    // A session written after the import is added to the two imported ones, giving 3.
    check(3);
}

// The JSON journal refused itself past 64 MiB and lost the whole history.
void RemovalJournalTest::historyPastTheOldCapIsKept()
{
    FixturePlatform fixture;
    const Locations &locations = fixture.services().locations;
    // 8,500 paths of about 8,004 bytes each come to roughly 68,000,000 bytes, above 64 MiB
    // (67,108,864 bytes).
    constexpr int kItems = 8'500;
    const QByteArray longName(8000, 'n');
    {
        JournalStore store(RemovalJournal::folder(locations));
        QVERIFY(store.beginSession(QDateTime::currentDateTimeUtc(), QStringLiteral("big")));
        for (int i = 0; i < kItems; ++i)
            QVERIFY(store.add(trashedItem("/h/" + longName + QByteArray::number(i), "/h/Trash", "x")));
        store.endSession();
    }
    // A session written after the large one must still be stored and loaded.
    QVERIFY(recordItems(locations, {trashedItem("/h/after", "/h/Trash", "after")}));
    const QList<JournalSession> sessions = RemovalJournal::load(locations);
    QCOMPARE(sessions.size(), 2);
    QCOMPARE(sessions[0].items.size(), kItems);
    // The last item's full-length name is compared, so nothing was cut short or dropped at the
    // end.
    QCOMPARE(sessions[0].items.last().path, "/h/" + longName + QByteArray::number(kItems - 1));
    QCOMPARE(sessions[1].items[0].path, QByteArray("/h/after"));
}

void RemovalJournalTest::oldSessionsArePrunedWhole()
{
    FixturePlatform fixture;
    const Locations &locations = fixture.services().locations;
    // kMaxSessions + 3 sessions of two items each are written, three more than the cap keeps.
    for (int i = 0; i < RemovalJournal::kMaxSessions + 3; ++i) {
        QVERIFY(recordItems(locations,
                            {trashedItem("/a" + QByteArray::number(i), "/h/Trash", "a"),
                             trashedItem("/b" + QByteArray::number(i), "/h/Trash", "b")}));
    }
    // A session that removed nothing is not kept.
    QVERIFY(recordItems(locations, {}));
    const QList<JournalSession> sessions = RemovalJournal::load(locations);
    // The empty session last added would have pushed out the "/a3" session had it counted. So the
    // first session kept being "/a3" also proves it was not stored.
    QCOMPARE(sessions.size(), RemovalJournal::kMaxSessions);
    QCOMPARE(sessions.first().items[0].path, QByteArray("/a3"));
    QCOMPARE(sessions.last().items[1].path, "/b" + QByteArray::number(RemovalJournal::kMaxSessions + 2));
    // Every session kept still has both of its items, so pruning removes whole sessions and never
    // a part of one.
    for (const JournalSession &session : sessions)
        QCOMPARE(session.items.size(), 2);
}

void RemovalJournalTest::strangeDatabaseIsSetAside_data()
{
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<bool>("link");
    // Rows are a plain file of garbage where the database goes, a link in its place, and a link
    // where its "-wal" log goes.
    QTest::newRow("damaged database") << QByteArray() << false;
    QTest::newRow("database is a link") << QByteArray() << true;
    QTest::newRow("log is a link") << QByteArray("-wal") << true;
}

void RemovalJournalTest::strangeDatabaseIsSetAside()
{
    QFETCH(QByteArray, suffix);
    QFETCH(bool, link);
    FixturePlatform fixture;
    const Locations &locations = fixture.services().locations;
    const QByteArray folder = RemovalJournal::folder(locations);
    // place is either the database file itself or, with the "-wal" suffix, its log beside it.
    const QByteArray place = folder + '/' + JournalStore::kFileName + suffix;
    const QByteArray outside = fixture.root() + "/outside";
    // An 8,192-byte file outside the journal folder, as a link target whose contents must survive
    // untouched.
    QVERIFY(writeFile(outside, QByteArray(8192, 'o')));
    QVERIFY(link ? makeLink(outside, place) : writeFile(place, QByteArray(8192, 'd')));

    // Recording must still succeed, into a fresh database, with exactly one session loadable
    // afterwards.
    QVERIFY(recordItems(locations, {trashedItem("/h/x", "/h/Trash", "x")}));
    QCOMPARE(RemovalJournal::load(locations).size(), 1);
    // The outside file is unchanged, so nothing was written through the link.
    QCOMPARE(readFile(outside), QByteArray(8192, 'o'));
    const QList<QByteArray> names = namesIn(folder);
    // The odd file must have been moved aside under a name starting with the database name, the
    // suffix and ".damaged-".
    QVERIFY2(std::any_of(names.cbegin(), names.cend(),
                         [&](const QByteArray &name) {
                             return name.startsWith(JournalStore::kFileName + suffix + ".damaged-");
                         }),
             names.join(' ').constData());
}

void RemovalJournalTest::interruptedRestoreKeepsEveryRecord_data()
{
    QTest::addColumn<int>("signal");
    // Each row stops a running "restore" with a different signal: SIGKILL, SIGTERM or SIGINT.
    QTest::newRow("SIGKILL") << SIGKILL;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void RemovalJournalTest::interruptedRestoreKeepsEveryRecord()
{
    QFETCH(int, signal);
    HomeAndRoot fixture;
    const Locations locations = fixture.services().locations;
    const QByteArray batch = fixture.inHome("Documents/batch");
    constexpr int kItems = 500;
    // 500 one-byte files are sent to the Trash in process, recorded as one session. The restore
    // below then has enough work to be caught mid-way.
    const JournalSession session = runRecorded(
        locations, filesAndPlan(batch, fixture.inHome("Documents"), kItems, PlanEntry::Action::trash));
    QCOMPARE(session.items.size(), kItems);
    QCOMPARE(namesIn(batch).size(), 0);

    QObject owner;
    QProcess *restore = startCli({"restore", "--last", "--yes", "--home", fixture.home, "--system-root", fixture.root},
                                 &owner);
    QVERIFY(restore->waitForStarted());
    // Mid-way: once the first items are back (a bound only against a hang).
    QDeadlineTimer bound(60'000);
    // Polls every 200 microseconds until the first file reappears in batch, the restore exits, or
    // 60 seconds pass.
    while (namesIn(batch).isEmpty() && restore->state() == QProcess::Running && !bound.hasExpired())
        QThread::usleep(200);
    // The signal is sent only to a restore still running. If it already finished, every item reads
    // "Put back" and the counts below still hold.
    if (restore->state() == QProcess::Running && restore->processId() > 0)
        ::kill(pid_t(restore->processId()), signal);
    QVERIFY(restore->waitForFinished(60'000));

    // Every item back reads "Put back", every other "In the Trash".
    const auto backAndWrong = [&locations] {
        int back = 0;
        int wrong = 0;
        const QList<JournalSession> sessions = RemovalJournal::load(locations);
        for (const JournalItem &item : sessions.last().items) {
            const bool isBack = entryExists(item.path);
            back += isBack ? 1 : 0;
            wrong += journalItemState(item) == (isBack ? JournalItemState::putBack : JournalItemState::inTrash) ? 0 : 1;
        }
        return std::pair{back, wrong};
    };
    const auto [back, wrong] = backAndWrong();
    qInfo("%d of %d items were back when the signal came", back, kItems);
    // At least one item must be back, or the signal did not come mid-way.
    QVERIFY(back > 0);
    QCOMPARE(wrong, 0);
    // A second Put Back of the same session must finish the rest, bringing all 500 back with none
    // mismatched.
    QVERIFY(putBack(locations, session.id));
    QCOMPARE(backAndWrong(), std::pair(kItems, 0));
    QCOMPARE(namesIn(batch).size(), kItems);
}

void RemovalJournalTest::cutOffRemovalKeepsItsRecord_data()
{
    QTest::addColumn<PlanEntry::Action>("action");
    QTest::addColumn<bool>("went");
    // went tells the CutOffRecorder whether the removal goes ahead after its record is written.
    QTest::newRow("to the Trash, cut off before the move") << PlanEntry::Action::trash << false;
    QTest::newRow("to the Trash, cut off after the move") << PlanEntry::Action::trash << true;
    QTest::newRow("for good, cut off before the deletion") << PlanEntry::Action::remove << false;
    QTest::newRow("for good, cut off after the deletion") << PlanEntry::Action::remove << true;
}

// What went is listed, whatever moment the process ended; what stayed is not.
void RemovalJournalTest::cutOffRemovalKeepsItsRecord()
{
    QFETCH(PlanEntry::Action, action);
    QFETCH(bool, went);
    HomeAndRoot fixture;
    const Locations locations = fixture.services().locations;
    const QByteArray file = fixture.inHome("Documents/report.txt");
    QVERIFY(writeFile(file, "quarterly"));
    {
        RecordedRemoval journal(locations, QStringLiteral("Large Files"), QDateTime::currentDateTimeUtc());
        CutOffRecorder cutOff(journal, went);
        // A single-entry plan run with the CutOffRecorder in place of the journal as the plan's
        // recorder.
        executePlan(RemovalPlan{{entryFor(file, fixture.inHome("Documents"), action)}, {}}, locations, {}, {}, nullptr,
                    &cutOff);
    }
    QCOMPARE(entryExists(file), !went);

    const QList<JournalSession> sessions = RemovalJournal::load(locations);
    // With went false the file is still there, and the journal shows no session at all.
    QCOMPARE(sessions.size(), went ? 1 : 0);
    if (!went)
        return;
    QCOMPARE(sessions[0].items.size(), 1);
    const JournalItem &item = sessions[0].items[0];
    QCOMPARE(item.path, file);
    // The journal keeps the file's real 9 bytes of "quarterly", not the size of 1 that entryFor
    // put on the entry.
    QCOMPARE(item.size, 9);
    QCOMPARE(item.trashed, action == PlanEntry::Action::trash);
    if (!item.trashed)
        return;
    // A trashed item whose outcome never reached the journal must still read "In the Trash", and
    // Put Back must return its contents.
    QCOMPARE(journalItemState(item), JournalItemState::inTrash);
    QVERIFY(putBack(locations, sessions[0].id));
    QCOMPARE(readFile(file), QByteArray("quarterly"));
    // After Put Back, the reloaded item reads "Put back".
    QCOMPARE(journalItemState(RemovalJournal::load(locations)[0].items[0]), JournalItemState::putBack);
}

void RemovalJournalTest::killedApplyKeepsEveryRecord()
{
    HomeAndRoot fixture;
    const Locations locations = fixture.services().locations;
    const QByteArray batch = fixture.inHome("Documents/batch");
    constexpr int kItems = 500;
    const QByteArray planFile = fixture.dir.path() + "/plan.json";
    // The same 500-file batch as the restore test, but trashed by a CLI apply that gets killed
    // mid-way.
    QVERIFY(writePlan(planFile, filesAndPlan(batch, fixture.inHome("Documents"), kItems, PlanEntry::Action::trash)));

    QObject owner;
    QProcess *apply = startCli({"apply", planFile, "--yes", "--home", fixture.home, "--system-root", fixture.root},
                               &owner);
    QVERIFY(apply->waitForStarted());
    // Mid-way: once the first items went (a bound only against a hang).
    QDeadlineTimer bound(60'000);
    // Waits while all 500 files are still there, that is until the first one goes, the apply
    // exits, or 60 seconds pass.
    while (namesIn(batch).size() == kItems && apply->state() == QProcess::Running && !bound.hasExpired())
        QThread::usleep(200);
    if (apply->state() == QProcess::Running && apply->processId() > 0)
        ::kill(pid_t(apply->processId()), SIGKILL);
    QVERIFY(apply->waitForFinished(60'000));

    // Every f0 to f499 no longer on disk counts as gone.
    QSet<QByteArray> gone;
    for (int i = 0; i < kItems; ++i) {
        const QByteArray path = batch + "/f" + QByteArray::number(i);
        if (!entryExists(path))
            gone.insert(path);
    }
    qInfo("%lld of %d items had gone when the signal came", qlonglong(gone.size()), kItems);
    QVERIFY(!gone.isEmpty());
    const QList<JournalSession> sessions = RemovalJournal::load(locations);
    QCOMPARE(sessions.size(), 1);
    QSet<QByteArray> listed;
    for (const JournalItem &item : sessions[0].items) {
        listed.insert(item.path);
        QCOMPARE(journalItemState(item), JournalItemState::inTrash);
    }
    // The journal lists exactly the files that went: none is missing and none still in place is
    // listed.
    QCOMPARE(listed, gone);
    QVERIFY(putBack(locations, sessions[0].id));
    // Put Back of the cut-off session brings all 500 back.
    QCOMPARE(namesIn(batch).size(), kItems);
}

// Journals written before items were recorded ahead of their removal.
void RemovalJournalTest::firstLayoutKeepsItsRecords()
{
    FixturePlatform fixture;
    const Locations &locations = fixture.services().locations;
    QVERIFY(recordItems(locations, {trashedItem("/h/old", "/h/Trash", "old")}));
    sqlite3 *db = nullptr;
    const QByteArray database = RemovalJournal::folder(locations) + '/' + JournalStore::kFileName;
    // The database is opened directly with SQLite to rewrite its layout under the store.
    QCOMPARE(sqlite3_open(database.constData(), &db), SQLITE_OK);
    // Dropping the items table's pending column and setting user_version to 1 gives the database
    // the older layout.
    const int code = sqlite3_exec(db, "ALTER TABLE items DROP COLUMN pending; PRAGMA user_version=1", nullptr, nullptr,
                                  nullptr);
    sqlite3_close(db);
    QCOMPARE(code, SQLITE_OK);

    // Recording into the old-layout database must keep its earlier session and add the new one
    // after it.
    QVERIFY(recordItems(locations, {trashedItem("/h/new", "/h/Trash", "new")}));
    const QList<JournalSession> sessions = RemovalJournal::load(locations);
    QCOMPARE(sessions.size(), 2);
    QCOMPARE(sessions[0].items[0].path, QByteArray("/h/old"));
    QCOMPARE(sessions[1].items[0].path, QByteArray("/h/new"));
}

void RemovalJournalTest::onlyATrashIsRestoredFrom_data()
{
    // For the "a link named Trash" row, Documents/Trash is a link to Documents/box.
    QTest::addColumn<QByteArray>("trash"); // below the home
    QTest::addColumn<QByteArray>("linkedTo"); // the trash is a link to this, when given
    QTest::addColumn<bool>("restored");
    QTest::newRow("the home Trash") << QByteArray(".local/share/Trash") << QByteArray() << true;
    QTest::newRow("a folder with files and info") << QByteArray("Documents/box") << QByteArray() << false;
    // A folder with the per-user trash name, but placed in the home rather than at a mount's top,
    // does not count as a Trash.
    QTest::newRow(".Trash-UID not at a mount's top") << ".Trash-" + uid << QByteArray() << false;
    QTest::newRow(".Trash/UID not at a mount's top") << ".Trash/" + uid << QByteArray() << false;
    QTest::newRow("a link named Trash") << QByteArray("Documents/Trash") << QByteArray("Documents/box") << false;
}

void RemovalJournalTest::onlyATrashIsRestoredFrom()
{
    QFETCH(QByteArray, trash);
    QFETCH(QByteArray, linkedTo);
    QFETCH(bool, restored);
    HomeAndRoot fixture;
    // real is where files and info are actually made. In the link row that is box, and the
    // recorded trash path is the link to it.
    const QByteArray real = fixture.inHome(linkedTo.isEmpty() ? trash : linkedTo);
    // Every row gets a files/ and info/ pair with a trashinfo, so only the place itself decides
    // whether it is a Trash.
    QVERIFY(writeFile(real + "/files/x.txt", "x"));
    QVERIFY(writeFile(real + "/info/x.txt.trashinfo", "[Trash Info]\n"));
    if (!linkedTo.isEmpty())
        QVERIFY(makeLink(real, fixture.inHome(trash)));
    const QByteArray original = fixture.inHome("Documents/x.txt");
    QVERIFY(recordItems(fixture.services().locations, {trashedItem(original, fixture.inHome(trash), "x.txt")}));

    // --json output lets the outcome and reason be read from the first entry of "outcomes".
    const CliRun run = runCli({"restore", "--last", "--yes", "--json"}, fixture.home, fixture.root);
    QCOMPARE(run.exitCode, restored ? 0 : 1);
    const QJsonObject outcome = QJsonDocument::fromJson(run.out.toUtf8())["outcomes"][0].toObject();
    QCOMPARE(outcome["outcome"].toString(), restored ? "restored" : "failed");
    QCOMPARE(entryExists(original), restored);
    // A refused restore leaves the file in the folder it was recorded in.
    QCOMPARE(entryExists(real + "/files/x.txt"), !restored);
    if (!restored)
        QCOMPARE(outcome["reason"].toString(), "its recorded Trash is not a Trash folder");
}

void RemovalJournalTest::itemStates_data()
{
    QTest::addColumn<QByteArray>("trash"); // below the fixture; "/" starts an absolute one
    QTest::addColumn<bool>("inTrash");
    QTest::addColumn<bool>("puttingBack");
    QTest::addColumn<QString>("state");
    const QByteArray home = "home/.local/share/Trash";
    QTest::newRow("in the home Trash") << home << true << false << "In the Trash";
    QTest::newRow("emptied from the home Trash") << home << false << false << "Emptied from the Trash";
    QTest::newRow("Put Back cut off after the move") << home << false << true << "Put back";
    QTest::newRow("Put Back cut off before the move") << home << true << true << "In the Trash";
    // Only media/usb exists (made in the test for every row), with no per-user trash inside it.
    QTest::newRow("drive not connected") << "media/usb/.Trash-" + uid << false << false
                                         << "On a drive that is not connected";
    // Here neither media/gone nor its trash folder exists.
    QTest::newRow("drive and its folder gone")
        << "media/gone/.Trash/" + uid << false << false << "On a drive that is not connected";
    // A path starting with '/' is used as is, not placed under the fixture folder.
    QTest::newRow("Trash of a connected drive emptied")
        << "/.Trash-" + uid << false << false << "Emptied from the Trash";
}

void RemovalJournalTest::itemStates()
{
    QFETCH(QByteArray, trash);
    QFETCH(bool, inTrash);
    QFETCH(bool, puttingBack);
    QFETCH(QString, state);
    HomeAndRoot fixture;
    // Made for every row, so the usb row has a mount-like folder but no trash in it.
    QVERIFY(makeFolder(fixture.dir.path() + "/media/usb"));
    const QByteArray folder = trash.startsWith('/') ? trash : fixture.dir.path() + '/' + trash;
    // Only the home Trash rows get info and files folders. Other rows leave the trash folder
    // missing.
    if (trash.startsWith("home"))
        QVERIFY(makeFolder(folder + "/info") && makeFolder(folder + "/files"));
    if (inTrash)
        QVERIFY(writeFile(folder + "/files/x", "x"));
    JournalItem item = trashedItem(fixture.inHome("x"), folder, "x");
    // puttingBack marks a Put Back begun. Together with whether the file is still in the Trash, it
    // decides "Put back" versus "In the Trash".
    item.puttingBack = puttingBack;
    QCOMPARE(journalItemStateText(journalItemState(item)), state);
}

void RemovalJournalTest::putBackNeverFollowsALinkOnTheWay()
{
    HomeAndRoot fixture;
    const QByteArray sub = fixture.inHome("Documents/sub");
    QVERIFY(writeFile(sub + "/file.txt", "mine"));
    // The file is trashed in process and recorded, leaving Documents/sub empty but in place.
    const JournalSession session = runRecorded(
        fixture.services().locations,
        RemovalPlan{{entryFor(sub + "/file.txt", fixture.inHome("Documents"), PlanEntry::Action::trash)}, {}});
    QCOMPARE(session.items.size(), 1);
    // The folder on the way is swapped for a link to somewhere else.
    QVERIFY(::rename(sub.constData(), fixture.inHome("Documents/moved").constData()) == 0);
    const QByteArray elsewhere = fixture.dir.path() + "/elsewhere";
    QVERIFY(makeFolder(elsewhere));
    QVERIFY(makeLink(elsewhere, sub));

    const std::optional<QList<PutBackOutcome>> outcomes = putBack(fixture.services().locations, session.id);
    QVERIFY(outcomes);
    QCOMPARE(outcomes->size(), 1);
    QCOMPARE(outcomes->first().kind, PutBackOutcome::Kind::failed);
    // Put Back must refuse with this reason rather than write through the link.
    QCOMPARE(outcomes->first().reason, "a link now stands on the way to its original place");
    // Nothing arrived in the link's target folder.
    QVERIFY(namesIn(elsewhere).isEmpty());
    // The item is still in the Trash and still reads "In the Trash", so a refused Put Back changes
    // neither.
    QVERIFY(isStillInTrash(session.items[0].trashFolder, session.items[0].trashName));
    QCOMPARE(journalItemState(RemovalJournal::load(fixture.services().locations).last().items[0]),
             JournalItemState::inTrash);
}

void RemovalJournalTest::restorePrintsNamesEscaped()
{
    HomeAndRoot fixture;
    // The name holds an escape sequence and a newline, which would act on a terminal if printed
    // raw.
    const QByteArray path = fixture.inHome("Documents/red\x1b[31m\n.txt");
    QVERIFY(writeFile(path, "x"));
    runRecorded(fixture.services().locations,
                RemovalPlan{{entryFor(path, fixture.inHome("Documents"), PlanEntry::Action::trash)}, {}});
    // Both without and with --yes, every name printed must be escaped.
    for (const QList<QByteArray> &arguments :
         {QList<QByteArray>{"restore", "--last"}, QList<QByteArray>{"restore", "--last", "--yes"}}) {
        const CliRun run = runCli(arguments, fixture.home, fixture.root);
        QCOMPARE(run.exitCode, 0);
        // The escape byte and newline must appear as the text "\x1b" and "\n".
        QVERIFY2(run.out.contains("red\\x1b[31m\\n.txt"), qPrintable(run.out));
        QVERIFY(!run.out.contains('\x1b'));
    }
    // After the --yes run the file is back in place.
    QVERIFY(entryExists(path));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(RemovalJournalTest)
#include "tst_removal_journal.moc"
