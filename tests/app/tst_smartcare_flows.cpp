#include "app/AppState.h"
#include "app/model/PreferenceKeys.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QtTest>

using namespace nuvrel;
using namespace nuvrel::testing;

namespace {

CleanableItem makeItem(const QByteArray &path, qint64 size, Category category, bool selected,
                       std::optional<QDateTime> lastAccessed = std::nullopt)
{
    CleanableItem item;
    item.path = path;
    item.name = QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
    item.size = size;
    item.category = category;
    item.isSelected = selected;
    item.lastAccessed = lastAccessed;
    item.identity = FileIdentity::ofPath(path);
    return item;
}

ScanResults resultsOf(const QList<CleanableItem> &items)
{
    ScanResults results;
    results.items = items;
    results.totalSize = totalSize(items);
    results.itemCount = int(items.size());
    results.message = QStringLiteral("Found");
    return results;
}

QList<double> publishedProgress(FindingList &list, const std::function<QCoro::Task<>()> &run)
{
    QList<double> values;
    QObject::connect(&list, &FindingList::scanStateChanged, &list, [&] {
        if (list.scanState().isScanning())
            values.append(list.scanState().progress());
    });
    QCoro::waitFor(run());
    return values;
}

} // namespace

class SmartCareFlowsTest : public QObject
{
    Q_OBJECT
private slots:
    void smartCareScanPublishesItsRampsAndAnnouncesTheResult();
    void cleanupScanPublishesItsRamps();
    void smartCareCleanDeletesJunkAndTrashesTheRest();
    void cleanupCleanDeletesEveryTickedItem();
    void cleanWithNothingTickedChangesNothingButTheMessage();
    void protectedCleanTicksJunkAndLongUnusedFiles();
    void selectionOperationsStoreTheResultsBack();
    void cleaningShowsItsProgressAndHoldsTheScreenStill();
    void cleanSaysWhatWasNotRemovedAndWhy();
};

void SmartCareFlowsTest::smartCareScanPublishesItsRampsAndAnnouncesTheResult()
{
    FixturePlatform fixture;
    AppState state(fixture.services());
    // What the start posted (a fresh installation's Smart Care reminder) is not the scan's.
    fixture.notifier().clear();
    state.setPaceScale(0);
    const QList<double> values = publishedProgress(*state.smartCare()->findings(),
                                                   [&] { return state.smartCare()->runScan(); });
    // 0 is published once (the start and the ramp's first value are equal);
    // 0.30 ends the first ramp unpublished and opens the second.
    QList<double> expected = progressSteps(0.0, 6) + progressSteps(0.3, 9) + progressSteps(0.75, 6);
    QVERIFY2(closeTo(values, expected), qPrintable(QDebug::toString(values)));

    QVERIFY(state.smartCare()->scanState().hasResults());
    const ScanResults &results = state.smartCare()->scanState().payload();
    QCOMPARE(results.itemCount, 0);
    QCOMPARE(results.message, QStringLiteral("Found 0 items totaling Zero KB"));
    QCOMPARE(fixture.preferences().dateValue(PreferenceKeys::lastSmartCareScan), fixture.clock().now());
    QCOMPARE(fixture.notifier().posted().size(), 1);
    QCOMPARE(fixture.notifier().posted().first().title, QStringLiteral("Smart Scan Complete"));
    QCOMPARE(fixture.notifier().posted().first().body,
             QStringLiteral("Found 0 items totaling Zero KB that can be cleaned."));
}

void SmartCareFlowsTest::cleanupScanPublishesItsRamps()
{
    FixturePlatform fixture;
    AppState state(fixture.services());
    fixture.notifier().clear();
    state.setPaceScale(0);
    const QList<double> values = publishedProgress(*state.cleanup()->findings(),
                                                   [&] { return state.cleanup()->runScan(); });
    QVERIFY2(closeTo(values, progressSteps(0.0, 11) + progressSteps(0.55, 10)), qPrintable(QDebug::toString(values)));
    QVERIFY(state.cleanup()->scanState().hasResults());
    QVERIFY(fixture.notifier().posted().isEmpty());
    QVERIFY(!fixture.preferences().contains(PreferenceKeys::lastSmartCareScan));
}

void SmartCareFlowsTest::smartCareCleanDeletesJunkAndTrashesTheRest()
{
    FixturePlatform fixture;
    const QByteArray home = fixture.home();
    QVERIFY(writeFile(home + "/cache.bin", QByteArray(300, 'c')));
    QVERIFY(writeFile(home + "/movie.mov", QByteArray(500, 'm')));
    QVERIFY(writeFile(home + "/keep.txt", QByteArray(70, 'k')));
    AppState state(fixture.services());
    state.setPaceScale(0);
    state.smartCare()->setScanState(ScanState::results(resultsOf({
        makeItem(home + "/movie.mov", 500, Category::largeFile, true),
        makeItem(home + "/cache.bin", 300, Category::cache, true),
        makeItem(home + "/gone.bin", 900, Category::logs, true),
        makeItem(home + "/keep.txt", 70, Category::largeFile, false),
    })));

    QCoro::waitFor(state.smartCare()->clean());

    QVERIFY(!entryExists(home + "/cache.bin"));
    QVERIFY(!entryExists(home + "/movie.mov"));
    QVERIFY(entryExists(home + "/keep.txt"));
    // Deleted outright, not in the Trash; the large file is.
    QCOMPARE(namesIn(home + "/.local/share/Trash/files"), QList<QByteArray>{"movie.mov"});
    const ScanResults &results = state.smartCare()->scanState().payload();
    QCOMPARE(results.items.size(), 1);
    QCOMPARE(results.items.first().name, QStringLiteral("keep.txt"));
    QCOMPARE(results.totalSize, 70);
    QCOMPARE(results.itemCount, 1);
    // The missing file adds nothing; the film still takes room in the Trash.
    QCOMPARE(results.message, QStringLiteral("Freed 300 bytes and moved 500 bytes to the Trash"));
}

void SmartCareFlowsTest::cleanupCleanDeletesEveryTickedItem()
{
    FixturePlatform fixture;
    const QByteArray home = fixture.home();
    QVERIFY(writeFile(home + "/big.iso", QByteArray(2000, 'b')));
    AppState state(fixture.services());
    state.cleanup()->setScanState(
        ScanState::results(resultsOf({makeItem(home + "/big.iso", 2000, Category::largeFile, true)})));
    QCoro::waitFor(state.cleanup()->clean());
    QVERIFY(!entryExists(home + "/big.iso"));
    QVERIFY(!entryExists(home + "/.local/share/Trash/files/big.iso"));
    QCOMPARE(state.cleanup()->scanState().payload().message, QStringLiteral("Freed 2 KB"));
    QVERIFY(state.cleanup()->scanState().payload().items.isEmpty());
}

void SmartCareFlowsTest::cleanWithNothingTickedChangesNothingButTheMessage()
{
    FixturePlatform fixture;
    const QByteArray home = fixture.home();
    QVERIFY(writeFile(home + "/a", QByteArray(10, 'a')));
    AppState state(fixture.services());
    const ScanResults before = resultsOf({makeItem(home + "/a", 10, Category::cache, false)});
    state.cleanup()->setScanState(ScanState::results(before));
    QCoro::waitFor(state.cleanup()->clean());
    QVERIFY(entryExists(home + "/a"));
    const ScanResults &after = state.cleanup()->scanState().payload();
    QCOMPARE(after.items, before.items);
    QCOMPARE(after.totalSize, before.totalSize);
    QCOMPARE(after.message, QStringLiteral("Freed Zero KB"));
}

void SmartCareFlowsTest::protectedCleanTicksJunkAndLongUnusedFiles()
{
    FixturePlatform fixture;
    AppState state(fixture.services());
    const QDateTime now = fixture.clock().now();
    const QList<CleanableItem> items{
        makeItem("/x/old", 1, Category::largeFile, false, now.addDays(-31)),
        makeItem("/x/recent", 1, Category::largeFile, true, now.addDays(-29)),
        makeItem("/x/exactly30", 1, Category::largeFile, true, now.addSecs(-2'592'000)),
        makeItem("/x/undated", 1, Category::largeFile, true),
        makeItem("/x/cache", 1, Category::cache, false),
        makeItem("/x/saved", 1, Category::savedState, false),
    };
    state.smartCare()->setScanState(ScanState::results(resultsOf(items)));
    state.smartCare()->selectProtectedCleanItems();
    QList<bool> ticks;
    for (const CleanableItem &item : state.smartCare()->scanState().payload().items)
        ticks.append(item.isSelected);
    QCOMPARE(ticks, (QList<bool>{true, false, false, false, true, true}));
    QCOMPARE(state.smartCare()->protectedCleanItems(state.smartCare()->scanState().payload()).size(), 3);

    state.smartCare()->setScanState(
        ScanState::results(resultsOf({makeItem("/x/undated", 1, Category::largeFile, true)})));
    state.smartCare()->selectProtectedCleanItems();
    QVERIFY(!state.smartCare()->scanState().payload().items.first().isSelected);
    QVERIFY(state.smartCare()->protectedCleanItems(state.smartCare()->scanState().payload()).isEmpty());
}

void SmartCareFlowsTest::selectionOperationsStoreTheResultsBack()
{
    FixturePlatform fixture;
    AppState state(fixture.services());
    const CleanableItem a = makeItem("/x/a", 1, Category::cache, false);
    const CleanableItem b = makeItem("/x/b", 2, Category::logs, false);
    state.cleanup()->setScanState(ScanState::results(resultsOf({a, b})));
    QSignalSpy changed(state.cleanup()->findings(), &FindingList::scanStateChanged);

    state.cleanup()->findings()->setSelected(a.id.toString(), true);
    QCOMPARE(changed.size(), 1);
    QVERIFY(state.cleanup()->scanState().payload().items.at(0).isSelected);
    QVERIFY(!state.cleanup()->scanState().payload().items.at(1).isSelected);

    state.cleanup()->findings()->setSelected(a.id.toString(), true);
    QCOMPARE(changed.size(), 1); // nothing changed, nobody told

    state.cleanup()->findings()->setAllSelected(true);
    QCOMPARE(changed.size(), 2);
    state.cleanup()->findings()->setManySelected({b.id.toString()}, false);
    QVERIFY(!state.cleanup()->scanState().payload().items.at(1).isSelected);
    QCOMPARE(state.cleanup()->scanState().payload().message, QStringLiteral("Found"));

    // Without results there is nothing to tick.
    state.smartCare()->findings()->setAllSelected(true);
    QVERIFY(state.smartCare()->scanState().isIdle());
}

void SmartCareFlowsTest::cleaningShowsItsProgressAndHoldsTheScreenStill()
{
    FixturePlatform fixture;
    const QByteArray home = fixture.home();
    QList<CleanableItem> items;
    for (const char *name : {"a", "b", "c"}) {
        QVERIFY(writeFile(home + "/" + name, "junk"));
        items.append(makeItem(home + "/" + name, 4, Category::cache, true));
    }
    AppState state(fixture.services());
    state.setPaceScale(0);
    state.cleanup()->setScanState(ScanState::results(resultsOf(items)));
    CleaningState &cleaning = *state.cleaning();
    QStringList captions;
    QList<bool> active;
    connect(&cleaning, &CleaningState::changed, this, [&] {
        captions << cleaning.caption();
        active << cleaning.isActive();
    });

    // While a clean runs, the screen's scan, ticks and a second clean are
    // refused. (Held open by hand: a real clean of three files may be over
    // before the call returns.)
    cleaning.begin(AppModule::cleanup, 3);
    QCOMPARE(cleaning.moduleIndex(), int(allAppModules().indexOf(AppModule::cleanup)));
    state.cleanup()->findings()->setAllSelected(false);
    state.cleanup()->startScan();
    QCoro::waitFor(state.cleanup()->clean());
    QVERIFY(state.cleanup()->scanState().hasResults());
    QCOMPARE(state.cleanup()->scanState().payload().items, items);
    QVERIFY(entryExists(home + "/a"));
    cleaning.finish();
    captions.clear();
    active.clear();

    QCoro::waitFor(state.cleanup()->clean());

    QCOMPARE(captions.first(), QStringLiteral("Cleaning\u2026 0 of 3"));
    QCOMPARE(active.first(), true);
    QCOMPARE(active.last(), false);
    QVERIFY(state.cleanup()->scanState().payload().items.isEmpty());
    QCOMPARE(state.cleanup()->scanState().payload().message, QStringLiteral("Freed 12 bytes"));
}

void SmartCareFlowsTest::cleanSaysWhatWasNotRemovedAndWhy()
{
    FixturePlatform fixture;
    const QByteArray home = fixture.home();
    QVERIFY(writeFile(home + "/kept", "scanned"));
    QVERIFY(writeFile(home + "/going", "junk"));
    AppState state(fixture.services());
    state.cleanup()->setScanState(ScanState::results(resultsOf(
        {makeItem(home + "/kept", 7, Category::cache, true), makeItem(home + "/going", 4, Category::cache, true)})));
    QVERIFY(writeFile(home + "/kept", "rewritten since the scan"));

    QCoro::waitFor(state.cleanup()->clean());

    QVERIFY(entryExists(home + "/kept"));
    QCOMPARE(state.cleanup()->scanState().payload().message,
             QStringLiteral("Freed 4 bytes \u2014 1 not removed: changed since the scan"));
}

QTEST_GUILESS_MAIN(SmartCareFlowsTest)
#include "tst_smartcare_flows.moc"
