#include "app/AppState.h"
#include "app/DuplicatePlan.h"
#include "app/model/PreferenceKeys.h"
#include "app/model/ByteCount.h"
#include "support/FirstOpenHook.h"
#include "support/ItemFields.h"
#include "support/ScanFixture.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace nuvrel;
using namespace nuvrel::testing;
// The two lists of My Clutter that hold single files.
enum class Source { clutter, photos };

namespace {

constexpr qint64 MB = 1'000'000;

CleanableItem makeItem(const QByteArray &path, qint64 size, bool selected = false)
{
    CleanableItem item;
    item.path = path;
    item.name = QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
    item.size = size;
    item.category = Category::largeFile;
    item.isSelected = selected;
    item.identity = FileIdentity::ofPath(path); // as the scan saw it
    return item;
}

ScanResults resultsOf(const QList<CleanableItem> &items, const QString &message = QStringLiteral("Found"))
{
    ScanResults results;
    results.items = items;
    results.recountTotals();
    results.message = message;
    return results;
}

QStringList namesOf(const QList<CleanableItem> &items)
{
    QStringList names;
    for (const CleanableItem &item : items)
        names.append(item.name);
    return names;
}

QString fileStyle(qint64 bytes)
{
    return formatByteCount(bytes, ByteCountStyle::file);
}

FindingList *listOf(const AppState &state, Source source)
{
    return source == Source::clutter ? state.clutter()->largeFiles() : state.clutter()->photos();
}

void publishFindings(AppState &state, Source source, const ScanResults &results)
{
    listOf(state, source)->setResults(results);
}

const ScanResults &findingsOf(const AppState &state, Source source)
{
    return listOf(state, source)->scanState().payload();
}

// While it lives the file cannot be renamed, even by root; the flag is
// cleared again so that the fixture can be removed.
class ImmutableFile
{
public:
    explicit ImmutableFile(const QByteArray &path) : m_fd(::open(path.constData(), O_RDONLY | O_CLOEXEC))
    {
        m_set = m_fd >= 0 && setFlag(true);
    }
    ~ImmutableFile()
    {
        if (m_set)
            setFlag(false);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;
    bool isSet() const { return m_set; }

private:
    bool setFlag(bool on) const
    {
        int flags = 0;
        if (::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }

    int m_fd;
    bool m_set = false;
};

// The original paths recorded in the Trash's info files, sorted.
QList<QByteArray> trashedPaths(const QByteArray &trash)
{
    QList<QByteArray> paths;
    for (const QByteArray &name : namesIn(trash + "/info")) {
        for (const QByteArray &line : readFile(trash + "/info/" + name).split('\n')) {
            if (line.startsWith("Path="))
                paths.append(QByteArray::fromPercentEncoding(line.mid(5)));
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A state over a fixture home, with paced steps that do not wait.
struct Fixture
{
    FixturePlatform platform;
    AppState state{platform.services()};
    QByteArray home = platform.home();
    QByteArray trash = home + "/.local/share/Trash";

    Fixture() { state.setPaceScale(0); }
    QByteArray inHome(const QByteArray &relative) const { return home + '/' + relative; }
};

enum class Failure { none, removedBeforehand, immutable };

} // namespace

Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(Failure)

class ClutterFlowsTest : public QObject
{
    Q_OBJECT
private slots:
    void largeFileScanPacesAroundTheScanner_data();
    void largeFileScanPacesAroundTheScanner();
    void photoScanRelaysScannerProgress();
    void duplicateScanPublishesTheScannersGroups();

    void bulkMoveToTrash_data();
    void bulkMoveToTrash();
    void moveOneFinding_data();
    void moveOneFinding();
    void ticksOnLargeFilesAndPhotos_data();
    void ticksOnLargeFilesAndPhotos();
    void operationsWaitForResults();

    void keepLargest_data();
    void keepLargest();
    void toggleDuplicate();
    void bulkDuplicateMoveDropsSettledGroups();
    void moveOneDuplicate_data();
    void moveOneDuplicate();
    void movingEveryDuplicateKeepsOneCopyAndTouchesNothingElse();
    void referenceCopiesAreNeverTickedOrMoved();
    void selectByRulesFollowsTheStoredRules();
    void similarNamesAreTickedOnlyByHand();

    void loadApplicationsKeepsTheOldListWhileLoading();
    void uninstallApplication_data();
    void uninstallApplication();
    void revealAndOpenNameTheExactFile();
};

void ClutterFlowsTest::largeFileScanPacesAroundTheScanner_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QStringList>("expectedOrder");
    QTest::addColumn<QString>("expectedMessage");

    QTest::newRow("three large files") << QList<qint64>{60 * MB, 80 * MB, 10 * MB, 70 * MB}
                                       << QStringList{"f1", "f3", "f0"}
                                       << QStringLiteral("Found 3 large files totaling ") + fileStyle(210 * MB);
    QTest::newRow("none large enough") << QList<qint64>{49'999'999} << QStringList{}
                                       << QStringLiteral("Found 0 large files totaling Zero KB");
}

void ClutterFlowsTest::largeFileScanPacesAroundTheScanner()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(QStringList, expectedOrder);
    QFETCH(QString, expectedMessage);

    Fixture fixture;
    const QList<QByteArray> folders{"Downloads", "Documents", "Desktop", "Movies", "Music"};
    QList<QByteArray> roots;
    for (const QByteArray &folder : folders)
        roots.append(fixture.inHome(folder));
    for (qsizetype i = 0; i < sizes.size(); ++i)
        QVERIFY(test::writeFile(roots[i % roots.size()] + "/f" + QByteArray::number(i), sizes[i]));
    for (const QByteArray &root : roots)
        QVERIFY(makeFolder(root));

    QList<double> values;
    std::atomic<int> published = 0;
    connect(fixture.state.clutter()->largeFiles(), &FindingList::scanStateChanged, this, [&] {
        if (fixture.state.clutter()->largeFiles()->scanState().isScanning()) {
            values.append(fixture.state.clutter()->largeFiles()->scanState().progress());
            ++published;
        }
    });
    // How many values were out when the scanner first opened a folder.
    std::atomic<int> publishedAtScanStart = -1;
    test::FirstOpenHook hook(roots, [&](const QByteArray &) {
        int unset = -1;
        publishedAtScanStart.compare_exchange_strong(unset, published.load());
    });
    QVERIFY2(hook.isActive(), "watching folder openings needs privileges; the tests run as root");

    QCoro::waitFor(fixture.state.clutter()->scanLargeFiles());

    // 0 once (the start and the first step agree), then the paced steps.
    QVERIFY2(closeTo(values, progressSteps(0.0, 6) + progressSteps(0.3, 15)), qPrintable(QDebug::toString(values)));
    QCOMPARE(publishedAtScanStart.load(), 6);
    QVERIFY(fixture.state.clutter()->largeFiles()->scanState().hasResults());
    const ScanResults &results = fixture.state.clutter()->largeFiles()->scanState().payload();
    QCOMPARE(namesOf(results.items), expectedOrder);
    QCOMPARE(results.itemCount, expectedOrder.size());
    QCOMPARE(results.totalSize, expectedOrder.isEmpty() ? 0 : 210 * MB);
    QCOMPARE(results.message, expectedMessage);
}

void ClutterFlowsTest::photoScanRelaysScannerProgress()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome("Pictures/small.png"), QByteArray(300, 'p')));
    QVERIFY(writeFile(fixture.inHome("Desktop/big.jpg"), QByteArray(2000, 'j')));
    QVERIFY(writeFile(fixture.inHome("Desktop/notes.txt"), QByteArray(5000, 't')));

    QList<double> values;
    connect(fixture.state.clutter()->photos(), &FindingList::scanStateChanged, this, [&] {
        if (fixture.state.clutter()->photos()->scanState().isScanning())
            values.append(fixture.state.clutter()->photos()->scanState().progress());
    });
    QCoro::waitFor(fixture.state.clutter()->scanPhotoLibrary());
    // Values still queued when the results came must not turn them back.
    QTest::qWait(20);

    QVERIFY(fixture.state.clutter()->photos()->scanState().hasResults());
    const ScanResults &results = fixture.state.clutter()->photos()->scanState().payload();
    QCOMPARE(namesOf(results.items), (QStringList{"big.jpg", "small.png"}));
    QCOMPARE(results.message, QStringLiteral("Found 2 photos totaling ") + fileStyle(2300));
    // The scanner's values in order (0 once: the start already is 0). Values
    // still queued when the scan has ended are dropped, so only a tail may
    // be missing.
    // Nine personal folders and the library: a tenth each.
    const QList<double> reported{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};
    QVERIFY(!values.isEmpty());
    QVERIFY2(closeTo(values, reported.first(values.size())), qPrintable(QDebug::toString(values)));
}

void ClutterFlowsTest::duplicateScanPublishesTheScannersGroups()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome("Documents/a.txt"), "same content"));
    QVERIFY(writeFile(fixture.inHome("Music/b.txt"), "same content"));
    QVERIFY(writeFile(fixture.inHome("Pictures/c.txt"), "other"));

    QList<double> values;
    connect(fixture.state.clutter()->duplicates(), &DuplicatesState::scanStateChanged, this, [&] {
        if (fixture.state.clutter()->duplicates()->scanState().isScanning())
            values.append(fixture.state.clutter()->duplicates()->scanState().progress());
    });
    QCoro::waitFor(fixture.state.clutter()->duplicates()->scan());
    QTest::qWait(20);

    QVERIFY(fixture.state.clutter()->duplicates()->scanState().hasResults());
    const QList<DuplicateGroup> &groups = fixture.state.clutter()->duplicates()->scanState().payload();
    QCOMPARE(groups.size(), 1);
    QVERIFY(groups.first().id.startsWith("hash:"));
    QStringList names = namesOf(groups.first().items);
    names.sort();
    QCOMPARE(names, (QStringList{"a.txt", "b.txt"}));
    QVERIFY(!values.isEmpty());
    QCOMPARE(values.first(), 0.0);
    for (qsizetype i = 1; i < values.size(); ++i)
        QVERIFY2(values[i] > values[i - 1] && values[i] <= 1.0, qPrintable(QDebug::toString(values)));
}

void ClutterFlowsTest::bulkMoveToTrash_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<QList<bool>>("ticks");
    QTest::addColumn<Failure>("failure"); // of the last ticked item
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<qint64>("freed");

    QTest::newRow("two of three") << Source::clutter << QList<bool>{false, true, true} << Failure::none
                                  << QStringList{"a"} << qint64(700 + 800);
    QTest::newRow("one vanished before the move") << Source::clutter << QList<bool>{false, true, true}
                                                  << Failure::removedBeforehand << QStringList{"a"} << qint64(700);
    QTest::newRow("one cannot be moved") << Source::clutter << QList<bool>{false, true, true} << Failure::immutable
                                         << QStringList{"a"} << qint64(700);
    QTest::newRow("nothing ticked") << Source::clutter << QList<bool>{false, false, false} << Failure::none
                                    << QStringList{"a", "b", "c"} << qint64(0);
    QTest::newRow("photos") << Source::photos << QList<bool>{true, false, true} << Failure::immutable
                            << QStringList{"b"} << qint64(600);
}

void ClutterFlowsTest::bulkMoveToTrash()
{
    QFETCH(Source, source);
    QFETCH(QList<bool>, ticks);
    QFETCH(Failure, failure);
    QFETCH(QStringList, remaining);
    QFETCH(qint64, freed);

    Fixture fixture;
    QList<CleanableItem> items;
    const QList<QByteArray> names{"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        const QByteArray path = fixture.inHome("Movies/" + names[i]);
        QVERIFY(writeFile(path, QByteArray(600 + 100 * i, 'x')));
        items.append(makeItem(path, 600 + 100 * i, ticks[i]));
    }
    const QByteArray failing = items[ticks.lastIndexOf(true) < 0 ? 0 : ticks.lastIndexOf(true)].path;
    std::unique_ptr<ImmutableFile> immutable;
    if (failure == Failure::removedBeforehand)
        QCOMPARE(::unlink(failing.constData()), 0);
    if (failure == Failure::immutable) {
        immutable = std::make_unique<ImmutableFile>(failing);
        QVERIFY2(immutable->isSet(), "the file system must take the immutable flag");
    }
    publishFindings(fixture.state, source, resultsOf(items));

    source == Source::clutter ? fixture.state.clutter()->trashSelectedLargeFiles()
                              : fixture.state.clutter()->trashSelectedPhotos();

    const ScanResults &results = findingsOf(fixture.state, source);
    QCOMPARE(namesOf(results.items), remaining);
    QCOMPARE(results.totalSize, totalSize(results.items));
    QCOMPARE(results.itemCount, remaining.size());
    QCOMPARE(results.message, QStringLiteral("Moved ") + fileStyle(freed) + QStringLiteral(" to Trash"));
    QList<QByteArray> moved;
    for (int i = 0; i < 3; ++i) {
        const QByteArray path = items[i].path;
        if (ticks[i] && !(failure != Failure::none && path == failing))
            moved.append(path);
        // Unticked and unmovable files stay where they were.
        QCOMPARE(entryExists(path),
                 !moved.contains(path) && !(failure == Failure::removedBeforehand && path == failing));
    }
    QCOMPARE(trashedPaths(fixture.trash), moved);
}

void ClutterFlowsTest::moveOneFinding_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<Failure>("failure");

    QTest::newRow("large file") << Source::clutter << Failure::none;
    QTest::newRow("photo") << Source::photos << Failure::none;
    QTest::newRow("vanished") << Source::clutter << Failure::removedBeforehand;
    QTest::newRow("cannot be moved") << Source::photos << Failure::immutable;
}

void ClutterFlowsTest::moveOneFinding()
{
    QFETCH(Source, source);
    QFETCH(Failure, failure);

    Fixture fixture;
    const QByteArray keptPath = fixture.inHome("Pictures/kept.jpg");
    const QByteArray movedPath = fixture.inHome("Pictures/moved.jpg");
    QVERIFY(writeFile(keptPath, QByteArray(100, 'k')));
    QVERIFY(writeFile(movedPath, QByteArray(400, 'm')));
    const CleanableItem kept = makeItem(keptPath, 100, true);
    const CleanableItem moved = makeItem(movedPath, 400);
    const ScanResults before = resultsOf({moved, kept}, QStringLiteral("Found 2"));
    publishFindings(fixture.state, source, before);
    std::unique_ptr<ImmutableFile> immutable;
    if (failure == Failure::removedBeforehand)
        QCOMPARE(::unlink(movedPath.constData()), 0);
    if (failure == Failure::immutable) {
        immutable = std::make_unique<ImmutableFile>(movedPath);
        QVERIFY(immutable->isSet());
    }
    QSignalSpy changed(listOf(fixture.state, source), &FindingList::scanStateChanged);

    const QString id = moved.id.toString(QUuid::WithoutBraces);
    const bool done = source == Source::clutter ? fixture.state.clutter()->trashLargeFile(id)
                                                : fixture.state.clutter()->trashPhoto(id);

    QCOMPARE(done, failure == Failure::none);
    const ScanResults &after = findingsOf(fixture.state, source);
    if (failure != Failure::none) {
        QCOMPARE(changed.count(), 0);
        QCOMPARE(after, before);
        QVERIFY(trashedPaths(fixture.trash).isEmpty());
        return;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(test::itemDifference(after.items, {kept}), QString());
    QCOMPARE(after.totalSize, 100);
    QCOMPARE(after.itemCount, 1);
    QCOMPARE(after.message, QStringLiteral("Found 2"));
    QCOMPARE(trashedPaths(fixture.trash), QList<QByteArray>{movedPath});
    QVERIFY(entryExists(keptPath));
}

void ClutterFlowsTest::ticksOnLargeFilesAndPhotos_data()
{
    QTest::addColumn<Source>("source");
    QTest::newRow("large files") << Source::clutter;
    QTest::newRow("photos") << Source::photos;
}

void ClutterFlowsTest::ticksOnLargeFilesAndPhotos()
{
    QFETCH(Source, source);
    Fixture fixture;
    const CleanableItem a = makeItem("/x/a", 10);
    const CleanableItem b = makeItem("/x/b", 20);
    publishFindings(fixture.state, source, resultsOf({a, b}, QStringLiteral("Found 2")));
    QSignalSpy changed(listOf(fixture.state, source), &FindingList::scanStateChanged);
    const auto ticks = [&] {
        QList<bool> list;
        for (const CleanableItem &item : findingsOf(fixture.state, source).items)
            list.append(item.isSelected);
        return list;
    };

    listOf(fixture.state, source)->toggle(b.id.toString(QUuid::WithoutBraces));
    QCOMPARE(ticks(), (QList<bool>{false, true}));
    QCOMPARE(findingsOf(fixture.state, source).totalSize, 30);
    QCOMPARE(findingsOf(fixture.state, source).itemCount, 2);
    QCOMPARE(findingsOf(fixture.state, source).message, QStringLiteral("Found 2"));
    listOf(fixture.state, source)->toggle(QUuid::createUuid().toString());
    QCOMPARE(changed.count(), 1);

    // Some ticked: all; all ticked: none.
    listOf(fixture.state, source)->toggleAll();
    QCOMPARE(ticks(), (QList<bool>{true, true}));
    listOf(fixture.state, source)->toggleAll();
    QCOMPARE(ticks(), (QList<bool>{false, false}));
    listOf(fixture.state, source)->toggle(b.id.toString());
    listOf(fixture.state, source)->toggle(b.id.toString());
    QCOMPARE(ticks(), (QList<bool>{false, false}));
    QCOMPARE(changed.count(), 5);

    publishFindings(fixture.state, source, resultsOf({}));
    changed.clear();
    listOf(fixture.state, source)->toggleAll();
    QCOMPARE(changed.count(), 0);
    QVERIFY(findingsOf(fixture.state, source).items.isEmpty());
}

void ClutterFlowsTest::operationsWaitForResults()
{
    Fixture fixture;
    const QByteArray path = fixture.inHome("Movies/a");
    QVERIFY(writeFile(path, "a"));
    QSignalSpy clutter(fixture.state.clutter()->largeFiles(), &FindingList::scanStateChanged);
    QSignalSpy photos(fixture.state.clutter()->photos(), &FindingList::scanStateChanged);
    QSignalSpy duplicates(fixture.state.clutter()->duplicates(), &DuplicatesState::scanStateChanged);

    fixture.state.clutter()->trashSelectedLargeFiles();
    fixture.state.clutter()->trashSelectedPhotos();
    fixture.state.clutter()->duplicates()->trashSelected();
    fixture.state.clutter()->largeFiles()->toggleAll();
    fixture.state.clutter()->duplicates()->selectAll();
    fixture.state.clutter()->duplicates()->setScanProgress(0.4);
    fixture.state.clutter()->duplicates()->trashSelected();
    fixture.state.clutter()->duplicates()->selectAll();

    QVERIFY(fixture.state.clutter()->largeFiles()->scanState().isIdle());
    QVERIFY(fixture.state.clutter()->photos()->scanState().isIdle());
    QCOMPARE(fixture.state.clutter()->duplicates()->scanState(), DuplicateScanState::scanning(0.4));
    QCOMPARE(clutter.count() + photos.count(), 0);
    QCOMPARE(duplicates.count(), 1);
    QVERIFY(entryExists(path));
}

void ClutterFlowsTest::keepLargest_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QList<bool>>("ticks");
    QTest::addColumn<QByteArrayList>("names"); // in walk order

    const QByteArrayList numbered{"0", "1", "2"};
    QTest::newRow("5 9 9: the first 9 stays") << QList<qint64>{5, 9, 9} << QList<bool>{true, false, true} << numbered;
    QTest::newRow("largest first") << QList<qint64>{9, 5, 9} << QList<bool>{false, true, true} << numbered;
    QTest::newRow("all alike") << QList<qint64>{3, 3, 3} << QList<bool>{false, true, true} << numbered;
    // The walk met the copy first; the original stays.
    QTest::newRow("a tie keeps the copy without a marker")
        << QList<qint64>{500, 500} << QList<bool>{true, false} << QByteArrayList{"holiday_2 (1).jpg", "holiday_2.jpg"};
    QTest::newRow("then the shortest path")
        << QList<qint64>{500, 500, 500} << QList<bool>{true, false, true}
        << QByteArrayList{"old/holiday copy.jpg", "holiday (2).jpg", "holiday copy 2.jpg"};
}

void ClutterFlowsTest::keepLargest()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(QList<bool>, ticks);
    QFETCH(QByteArrayList, names);

    Fixture fixture;
    DuplicateGroup group{QStringLiteral("hash:x"), {}, DuplicateMatchType::exact};
    for (qsizetype i = 0; i < sizes.size(); ++i)
        group.items.append(makeItem("/x/" + names[i], sizes[i], i == 0));
    DuplicateGroup other{
        QStringLiteral("hash:1"), {makeItem("/y/a", 4), makeItem("/y/b", 4)}, DuplicateMatchType::exact};
    fixture.state.clutter()->duplicates()->setScanState(DuplicateScanState::results({group, other}));
    const auto ticksOf = [&](qsizetype index) {
        QList<bool> list;
        for (const CleanableItem &item : fixture.state.clutter()->duplicates()->scanState().payload().at(index).items)
            list.append(item.isSelected);
        return list;
    };

    fixture.state.clutter()->duplicates()->keepLargest(group.id);
    QCOMPARE(ticksOf(0), ticks);
    QCOMPARE(ticksOf(1), (QList<bool>{false, false}));
    // The badge marks the copy that stays.
    const DuplicateGroup &kept = fixture.state.clutter()->duplicates()->scanState().payload().first();
    for (qsizetype i = 0; i < kept.items.size(); ++i)
        QCOMPARE(i == keeperIndex(kept.items, KeepRules::keepLargest(), {}), !ticks[i]);

    fixture.state.clutter()->duplicates()->setScanState(DuplicateScanState::results({group, other}));
    fixture.state.clutter()->duplicates()->selectAll();
    QCOMPARE(ticksOf(0), ticks);
    QCOMPARE(ticksOf(1), (QList<bool>{false, true}));
}

void ClutterFlowsTest::toggleDuplicate()
{
    Fixture fixture;
    const DuplicateGroup first{"hash:1", {makeItem("/x/a", 4), makeItem("/x/b", 4)}, DuplicateMatchType::exact};
    const DuplicateGroup second{"hash:2", {makeItem("/y/a", 4), makeItem("/y/b", 4)}, DuplicateMatchType::exact};
    fixture.state.clutter()->duplicates()->setScanState(DuplicateScanState::results({first, second}));
    QSignalSpy changed(fixture.state.clutter()->duplicates(), &DuplicatesState::scanStateChanged);

    fixture.state.clutter()->duplicates()->toggle("hash:2", second.items[1].id.toString(QUuid::WithoutBraces));
    const QList<DuplicateGroup> &groups = fixture.state.clutter()->duplicates()->scanState().payload();
    QVERIFY(groups[1].items[1].isSelected);
    QVERIFY(!groups[0].items[1].isSelected && !groups[1].items[0].isSelected);
    // An item is found only in its own group.
    fixture.state.clutter()->duplicates()->toggle("hash:1", second.items[1].id.toString());
    fixture.state.clutter()->duplicates()->toggle("hash:3", second.items[1].id.toString());
    QCOMPARE(changed.count(), 1);
    fixture.state.clutter()->duplicates()->toggle("hash:2", second.items[1].id.toString());
    QVERIFY(!fixture.state.clutter()->duplicates()->scanState().payload()[1].items[1].isSelected);
}

void ClutterFlowsTest::bulkDuplicateMoveDropsSettledGroups()
{
    Fixture fixture;
    const auto copy = [&](const QByteArray &name, bool ticked) {
        const QByteArray path = fixture.inHome("Documents/" + name);
        writeFile(path, "content of " + name.left(1));
        return makeItem(path, 12, ticked);
    };
    const DuplicateGroup settled{
        "hash:a", {copy("a1", false), copy("a2", true), copy("a3", true)}, DuplicateMatchType::exact};
    const DuplicateGroup untouched{"hash:b", {copy("b1", false), copy("b2", false)}, DuplicateMatchType::exact};
    const DuplicateGroup thinned{
        "hash:c", {copy("c1", false), copy("c2", true), copy("c3", false)}, DuplicateMatchType::exact};
    // Nothing of this group may go: no copy of it would stay.
    const DuplicateGroup allTicked{"hash:d", {copy("d1", true), copy("d2", true)}, DuplicateMatchType::exact};
    fixture.state.clutter()->duplicates()->setScanState(
        DuplicateScanState::results({settled, untouched, thinned, allTicked}));

    fixture.state.clutter()->duplicates()->trashSelected();

    const QList<DuplicateGroup> &groups = fixture.state.clutter()->duplicates()->scanState().payload();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0], untouched);
    QCOMPARE(groups[1].id, thinned.id);
    QCOMPARE(namesOf(groups[1].items), (QStringList{"c1", "c3"}));
    QCOMPARE(trashedPaths(fixture.trash),
             (QList<QByteArray>{fixture.inHome("Documents/a2"), fixture.inHome("Documents/a3"),
                                fixture.inHome("Documents/c2")}));
    QVERIFY(entryExists(fixture.inHome("Documents/d1")) && entryExists(fixture.inHome("Documents/d2")));
}

void ClutterFlowsTest::moveOneDuplicate_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<QByteArray>("before"); // what happens to the fixture first
    QTest::addColumn<bool>("moved");

    QTest::newRow("second-to-last") << 2 << QByteArray() << true;
    QTest::newRow("one of three") << 3 << QByteArray() << true;
    QTest::newRow("vanished") << 3 << QByteArray("remove moved") << false;
    QTest::newRow("last copy on disk") << 2 << QByteArray("remove other") << false;
    QTest::newRow("other copy is the same file") << 2 << QByteArray("link other") << false;
}

void ClutterFlowsTest::moveOneDuplicate()
{
    QFETCH(int, copies);
    QFETCH(QByteArray, before);
    QFETCH(bool, moved);

    Fixture fixture;
    DuplicateGroup group{"hash:1", {}, DuplicateMatchType::exact};
    for (int i = 0; i < copies; ++i) {
        const QByteArray path = fixture.inHome("Downloads/copy" + QByteArray::number(i));
        QVERIFY(writeFile(path, "same"));
        group.items.append(makeItem(path, 4));
    }
    const QByteArray movedPath = group.items[0].path;
    const QByteArray otherPath = group.items[1].path;
    const DuplicateGroup other{"hash:2", {makeItem("/y/a", 1), makeItem("/y/b", 1)}, DuplicateMatchType::exact};
    const QList<DuplicateGroup> published{group, other};
    fixture.state.clutter()->duplicates()->setScanState(DuplicateScanState::results(published));
    if (before == "remove moved")
        QCOMPARE(::unlink(movedPath.constData()), 0);
    if (before == "remove other")
        QCOMPARE(::unlink(otherPath.constData()), 0);
    if (before == "link other") {
        QCOMPARE(::unlink(otherPath.constData()), 0);
        QCOMPARE(::link(movedPath.constData(), otherPath.constData()), 0);
    }

    QCOMPARE(fixture.state.clutter()->duplicates()->trash("hash:1", group.items[0].id.toString(QUuid::WithoutBraces)),
             moved);

    const QList<DuplicateGroup> &groups = fixture.state.clutter()->duplicates()->scanState().payload();
    if (!moved) {
        QCOMPARE(groups, published);
        QVERIFY(trashedPaths(fixture.trash).isEmpty());
        QCOMPARE(entryExists(movedPath), before != "remove moved");
        return;
    }
    QCOMPARE(trashedPaths(fixture.trash), QList<QByteArray>{movedPath});
    if (copies == 2) {
        QCOMPARE(groups, QList<DuplicateGroup>{other});
    } else {
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].items, group.items.mid(1));
    }
}

// A backup folder made a reference: its copies stay, out of the selection
// and the Trash, while the copies elsewhere can go; a group made only of
// them is not shown.
void ClutterFlowsTest::referenceCopiesAreNeverTickedOrMoved()
{
    Fixture fixture;
    DuplicatesState &duplicates = *fixture.state.clutter()->duplicates();
    DuplicateRulesState &rules = *duplicates.rules();
    const QByteArray photo(5000, 'p');
    for (const char *name : {"Pictures/Backup/holiday.jpg", "Pictures/holiday.jpg", "Downloads/holiday (1).jpg"})
        QVERIFY(writeFile(fixture.inHome(name), photo));
    QVERIFY(writeFile(fixture.inHome("Pictures/Backup/a.txt"), "only in the backup"));
    QVERIFY(writeFile(fixture.inHome("Pictures/Backup/old/a.txt"), "only in the backup"));
    QVERIFY(makeFolder(fixture.inHome(".local/share")));
    rules.addReferenceFolder(fixture.inHome("Pictures/Backup"));
    QCOMPARE(rules.referenceFolders(), QStringList{QString::fromUtf8(fixture.inHome("Pictures/Backup"))});

    QCoro::waitFor(duplicates.scan());
    QCOMPARE(duplicates.scanState().payload().size(), 1);
    const DuplicateGroup scanned = duplicates.scanState().payload().first();
    QCOMPARE(scanned.items.size(), 3);
    const auto itemAt = [&](const QByteArray &relative) {
        for (const CleanableItem &item : duplicates.scanState().payload().first().items) {
            if (item.path == fixture.inHome(relative))
                return item;
        }
        return CleanableItem();
    };
    const QString backupId = itemAt("Pictures/Backup/holiday.jpg").id.toString();

    duplicates.toggle(scanned.id, backupId);
    QVERIFY(!itemAt("Pictures/Backup/holiday.jpg").isSelected);
    // The backup's copy is the one that stays: every other is ticked.
    duplicates.selectAll();
    QVERIFY(!itemAt("Pictures/Backup/holiday.jpg").isSelected);
    QVERIFY(itemAt("Pictures/holiday.jpg").isSelected);
    QVERIFY(itemAt("Downloads/holiday (1).jpg").isSelected);

    // Even a reference copy ticked behind the screen's back stays.
    QList<DuplicateGroup> groups = duplicates.scanState().payload();
    for (CleanableItem &item : groups.first().items)
        item.isSelected = item.path != fixture.inHome("Pictures/holiday.jpg");
    duplicates.setScanState(DuplicateScanState::results(groups));
    duplicates.trashSelected();
    QCOMPARE(trashedPaths(fixture.trash), QList<QByteArray>{fixture.inHome("Downloads/holiday (1).jpg")});
    QVERIFY(entryExists(fixture.inHome("Pictures/Backup/holiday.jpg")));

    // "Use Folder as Reference" on a copy: its folder joins the list and a
    // group left with only reference copies goes at once.
    QCoro::waitFor(duplicates.scan());
    QCOMPARE(duplicates.scanState().payload().size(), 1);
    duplicates.useFolderAsReference(duplicates.scanState().payload().first().id,
                                    itemAt("Pictures/holiday.jpg").id.toString());
    QCOMPARE(rules.referenceFolders().size(), 2);
    QVERIFY(duplicates.scanState().payload().isEmpty());
    rules.removeReferenceFolder(rules.referenceFolders().last());
    QCOMPARE(rules.referenceFolders().size(), 1);
}

void ClutterFlowsTest::selectByRulesFollowsTheStoredRules()
{
    Fixture fixture;
    DuplicatesState &duplicates = *fixture.state.clutter()->duplicates();
    DuplicateRulesState &rules = *duplicates.rules();
    const auto copy = [&](const QByteArray &relative, qint64 modified) {
        const QByteArray path = fixture.inHome(relative);
        writeFile(path, "same");
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        ::utimensat(AT_FDCWD, path.constData(), times, 0);
        return makeItem(path, 4);
    };
    const DuplicateGroup group{
        "hash:1",
        {copy("Documents/a", 1'000'000), copy("Downloads/a", 3'000'000), copy("Documents/deep/er/a", 2'000'000)},
        DuplicateMatchType::exact};
    duplicates.setScanState(DuplicateScanState::results({group}));
    const auto kept = [&] {
        QList<QByteArray> paths;
        for (const CleanableItem &item : duplicates.scanState().payload().first().items) {
            if (!item.isSelected)
                paths.append(item.path);
        }
        return paths;
    };
    // Nothing chosen yet: the rules of Keep Largest, here down to the path.
    QCOMPARE(rules.keepRules(),
             (QList<int>{int(KeepRule::largest), int(KeepRule::withoutCopyMarker), int(KeepRule::shortestPath)}));
    duplicates.selectByRules();
    QCOMPARE(kept(), QList<QByteArray>{fixture.inHome("Documents/a")});

    rules.setKeepRules({int(KeepRule::newest)});
    duplicates.selectByRules();
    QCOMPARE(kept(), QList<QByteArray>{fixture.inHome("Downloads/a")});

    rules.setKeepFolder(QUrl::fromLocalFile(QString::fromUtf8(fixture.inHome("Documents/deep"))));
    QCOMPARE(rules.keepRules(), (QList<int>{int(KeepRule::newest), int(KeepRule::insideFolder)}));
    // Not a rule, and a rule twice: dropped.
    rules.setKeepRules({int(KeepRule::insideFolder), -1, int(KeepRule::newest), 99, int(KeepRule::newest)});
    duplicates.selectByRules();
    QCOMPARE(kept(), QList<QByteArray>{fixture.inHome("Documents/deep/er/a")});
    // Kept in the settings, folder and all.
    AppState again(fixture.platform.services());
    QCOMPARE(again.clutter()->duplicates()->rules()->keepRules(),
             (QList<int>{int(KeepRule::insideFolder), int(KeepRule::newest)}));
    QCOMPARE(again.clutter()->duplicates()->rules()->keepFolder(), QString::fromUtf8(fixture.inHome("Documents/deep")));
}

// "notes (1).txt" beside "notes.txt" holds other text: no button, rule or
// plan ticks it; the user may, and then it goes on its own.
void ClutterFlowsTest::similarNamesAreTickedOnlyByHand()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.inHome("Documents/notes.txt"), "the notes"));
    QVERIFY(writeFile(fixture.inHome("Documents/notes (1).txt"), "the longer, newer notes"));
    QVERIFY(writeFile(fixture.inHome("Documents/a.bin"), "same"));
    QVERIFY(writeFile(fixture.inHome("Documents/old/a.bin"), "same"));
    DuplicatesState *duplicates = fixture.state.clutter()->duplicates();
    QCoro::waitFor(duplicates->scan());
    QTRY_VERIFY(duplicates->scanState().hasResults());
    QCOMPARE(duplicates->scanState().payload().size(), 2);
    const DuplicateGroup byName = duplicates->scanState().payload().at(1);
    QCOMPARE(byName.matchType, DuplicateMatchType::similarName);
    const auto ticks = [duplicates](qsizetype group) {
        QList<bool> list;
        for (const CleanableItem &item : duplicates->scanState().payload().at(group).items)
            list.append(item.isSelected);
        return list;
    };

    fixture.platform.preferences().setStringList(PreferenceKeys::keepRules, {"no-copy-marker", "shortest-path"});
    duplicates->selectAll();
    QCOMPARE(ticks(1), (QList<bool>{false, false}));
    duplicates->keepLargest(byName.id);
    QCOMPARE(ticks(1), (QList<bool>{false, false}));
    duplicates->selectByRules();
    QCOMPARE(ticks(1), (QList<bool>{false, false}));
    const auto tickedCopies = [duplicates] {
        QList<QByteArray> paths;
        for (const CleanableItem &item : duplicates->scanState().payload().at(0).items) {
            if (item.isSelected)
                paths.append(item.path);
        }
        return paths;
    };
    QCOMPARE(tickedCopies(), QList<QByteArray>{fixture.inHome("Documents/old/a.bin")});

    // A tick by hand stays through Select All, and no plan of copies takes it.
    duplicates->toggle(byName.id, byName.items[1].id.toString());
    duplicates->selectAll();
    QCOMPARE(ticks(1), (QList<bool>{false, true}));
    const RemovalPlan plan = duplicatesPlan(duplicates->scanState().payload(), KeepRules::keepLargest(), {});
    QCOMPARE(plan.entries.size(), 1);
    QCOMPARE(plan.entries[0].path, fixture.inHome("Documents/old/a.bin"));

    duplicates->trashSelected();
    QCOMPARE(trashedPaths(fixture.trash),
             (QList<QByteArray>{fixture.inHome("Documents/notes (1).txt"), fixture.inHome("Documents/old/a.bin")}));
    QVERIFY(entryExists(fixture.inHome("Documents/notes.txt")));
    QVERIFY(entryExists(fixture.inHome("Documents/a.bin")));
}

void ClutterFlowsTest::movingEveryDuplicateKeepsOneCopyAndTouchesNothingElse()
{
    Fixture fixture;
    const QByteArray report(3000, 'r');
    const QByteArray photo(5000, 'p');
    const QByteArray song(700, 's');
    const QList<std::pair<QByteArray, QByteArray>> files{
        {"Documents/report.pdf", report},
        {"Downloads/report.pdf", report},
        {"Desktop/old/report-final.pdf", report},
        {"Pictures/holiday.jpg", photo},
        {"Downloads/holiday.jpg", photo},
        {"Music/song.mp3", song},
        {"Music/song copy.mp3", QByteArray(900, 't')},
        {"Documents/letter.txt", "unrelated"},
        {"Documents/.hidden/report.pdf", report},
        {"Movies/clip.mov", QByteArray(4000, 'c')},
        {"Library/report.pdf", report},
    };
    for (const auto &[relative, content] : files)
        QVERIFY(writeFile(fixture.inHome(relative), content));
    // Two names of one file are no duplicates, and a link is no copy.
    QCOMPARE(::link(fixture.inHome("Movies/clip.mov"), fixture.inHome("Movies/clip again.mov")), 0);
    QVERIFY(makeLink("report.pdf", fixture.inHome("Documents/link.pdf")));
    // The folder that holds the Trash is there, as in any home.
    QVERIFY(makeFolder(fixture.inHome(".local/share")));

    QCoro::waitFor(fixture.state.clutter()->duplicates()->scan());
    QVERIFY(fixture.state.clutter()->duplicates()->scanState().hasResults());
    const QList<DuplicateGroup> groups = fixture.state.clutter()->duplicates()->scanState().payload();
    QCOMPARE(groups.size(), 3);

    fixture.state.clutter()->duplicates()->selectAll();
    QList<QByteArray> ticked;
    for (const DuplicateGroup &group : fixture.state.clutter()->duplicates()->scanState().payload()) {
        for (const CleanableItem &item : group.items) {
            if (item.isSelected)
                ticked.append(item.path);
        }
    }
    std::sort(ticked.begin(), ticked.end());
    // The extra copies of identical files; "song copy.mp3" holds other music.
    QCOMPARE(ticked.size(), 2 + 1);
    // The Trash, and the journal that records the move.
    const QList<QByteArray> trashFolder{".local/share/Trash", ".local/share/Nuvrel"};
    QMap<QByteArray, QByteArray> expected = treeSnapshot(fixture.home, trashFolder);
    QMap<QByteArray, QByteArray> trashedContent;
    for (const QByteArray &path : ticked) {
        trashedContent.insert(path, readFile(path));
        expected.remove(path.mid(fixture.home.size() + 1));
    }

    fixture.state.clutter()->duplicates()->trashSelected();

    const QList<DuplicateGroup> left = fixture.state.clutter()->duplicates()->scanState().payload();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].matchType, DuplicateMatchType::similarName);
    for (const DuplicateGroup &group : groups) {
        QVERIFY2(std::any_of(group.items.cbegin(), group.items.cend(),
                             [](const CleanableItem &item) { return entryExists(item.path); }),
                 qPrintable(group.id));
    }
    QCOMPARE(trashedPaths(fixture.trash), ticked);
    QByteArrayList contentInTrash;
    for (const QByteArray &name : namesIn(fixture.trash + "/files"))
        contentInTrash.append(readFile(fixture.trash + "/files/" + name));
    QByteArrayList contentTicked = trashedContent.values();
    std::sort(contentInTrash.begin(), contentInTrash.end());
    std::sort(contentTicked.begin(), contentTicked.end());
    QCOMPARE(contentInTrash, contentTicked);
    QCOMPARE(treeSnapshot(fixture.home, trashFolder), expected);
}

void ClutterFlowsTest::loadApplicationsKeepsTheOldListWhileLoading()
{
    Fixture fixture;
    QVERIFY(writeFile(fixture.platform.systemRoot() + "/Applications/Big.app/Contents/binary", QByteArray(5000, 'b')));
    QVERIFY(writeFile(fixture.inHome("Applications/Small.app/Contents/binary"), QByteArray(10, 's')));
    const QList<CleanableItem> previous{makeItem("/Applications/Old.app", 1)};
    fixture.state.applications()->setList(previous);

    QList<bool> loading;
    QList<QStringList> listed;
    connect(fixture.state.applications(), &ApplicationsState::loadingChanged, this, [&] {
        loading.append(fixture.state.applications()->loading());
        listed.append(namesOf(fixture.state.applications()->list()));
    });
    QSignalSpy listChanged(fixture.state.applications(), &ApplicationsState::listChanged);
    QCoro::waitFor(fixture.state.applications()->load());

    // Loading starts over the old list and ends over the new one.
    QCOMPARE(loading, (QList<bool>{true, false}));
    QCOMPARE(listed, (QList<QStringList>{{"Old.app"}, {"Big", "Small"}}));
    QCOMPARE(listChanged.count(), 1);
    const QList<CleanableItem> &shown = fixture.state.applications()->list();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].name, QStringLiteral("Small"));
    QCOMPARE(shown[1].path, fixture.inHome("Applications/Small.app"));
}

void ClutterFlowsTest::uninstallApplication_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<bool>("byId");
    QTest::newRow("moved") << Failure::none << false;
    QTest::newRow("moved, named by id") << Failure::none << true;
    QTest::newRow("cannot be moved") << Failure::immutable << true;
    QTest::newRow("already gone") << Failure::removedBeforehand << false;
}

void ClutterFlowsTest::uninstallApplication()
{
    QFETCH(Failure, failure);
    QFETCH(bool, byId);

    Fixture fixture;
    const QByteArray gone = fixture.inHome("Applications/Gone.app");
    const QByteArray stays = fixture.inHome("Applications/Stays.app");
    QVERIFY(writeFile(gone + "/Contents/binary", QByteArray(5000, 'g')));
    QVERIFY(writeFile(stays + "/Contents/binary", "s"));
    QCoro::waitFor(fixture.state.applications()->load());
    const QList<CleanableItem> listed = fixture.state.applications()->list();
    QCOMPARE(namesOf(listed), (QStringList{"Gone", "Stays"}));
    std::unique_ptr<ImmutableFile> immutable;
    if (failure == Failure::immutable) {
        immutable = std::make_unique<ImmutableFile>(gone);
        QVERIFY(immutable->isSet());
    }
    if (failure == Failure::removedBeforehand)
        removeTree(gone);

    if (byId)
        fixture.state.applications()->uninstall(listed[0].id.toString(QUuid::WithoutBraces));
    else
        fixture.state.applications()->uninstall(listed[0]);

    if (failure != Failure::none) {
        QCOMPARE(fixture.state.applications()->list(), listed);
        QVERIFY(trashedPaths(fixture.trash).isEmpty());
        QCOMPARE(entryExists(gone), failure == Failure::immutable);
        return;
    }
    QCOMPARE(test::itemDifference(fixture.state.applications()->list(), {listed[1]}), QString());
    QCOMPARE(trashedPaths(fixture.trash), QList<QByteArray>{gone});
    QCOMPARE(readFile(fixture.trash + "/files/Gone.app/Contents/binary"), QByteArray(5000, 'g'));
    // An id that is not listed moves nothing.
    fixture.state.applications()->uninstall(QUuid::createUuid().toString());
    QVERIFY(entryExists(stays));
}

void ClutterFlowsTest::revealAndOpenNameTheExactFile()
{
    Fixture fixture;
    // Not UTF-8: a decoded name would point elsewhere.
    const CleanableItem photo = makeItem("/x/caf\xe9 #1.jpg", 1);
    const CleanableItem copy = makeItem("/x/a?b", 1);
    const CleanableItem application = makeItem("/Applications/\xff.app", 1);
    fixture.state.clutter()->photos()->setScanState(ScanState::results(resultsOf({photo})));
    fixture.state.clutter()->duplicates()->setScanState(
        DuplicateScanState::results({{"hash:1", {makeItem("/x/a", 1), copy}, DuplicateMatchType::exact}}));
    fixture.state.applications()->setList({application});
    const QString unknown = QUuid::createUuid().toString();

    fixture.state.clutter()->photos()->open(photo.id.toString());
    fixture.state.clutter()->photos()->open(unknown);
    fixture.state.applications()->open(application.id.toString(QUuid::WithoutBraces));
    fixture.state.applications()->open(unknown);
    fixture.state.clutter()->duplicates()->reveal("hash:1", copy.id.toString());
    fixture.state.clutter()->duplicates()->reveal("hash:2", copy.id.toString());
    fixture.state.applications()->reveal(application.id.toString());
    fixture.state.applications()->reveal(unknown);

    QCOMPARE(fixture.platform.desktop().revealed(), (QList<QByteArray>{copy.path, application.path}));
    QList<QByteArray> opened;
    for (const QUrl &url : fixture.platform.desktop().openedUrls()) {
        QVERIFY(url.isLocalFile());
        opened.append(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    }
    QCOMPARE(opened, (QList<QByteArray>{photo.path, application.path}));
}

QTEST_GUILESS_MAIN(ClutterFlowsTest)
#include "tst_clutter_flows.moc"
