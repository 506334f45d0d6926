#include "app/AppState.h"
#include "support/FixturePlatform.h"

#include <QtTest>
#include <functional>
#include <limits>
#include <sys/statvfs.h>

using namespace nuvrel;

using StateChange = std::function<void(AppState &)>;
Q_DECLARE_METATYPE(StateChange)
// The object that announces a change, and its signal.
struct ChangeSignal
{
    std::function<QObject *(AppState &)> sender;
    QByteArray signal;
};
Q_DECLARE_METATYPE(ChangeSignal)

namespace {

CleanableItem someItem()
{
    CleanableItem item;
    item.path = "/home/u/big.iso";
    item.name = "big.iso";
    item.size = 4'000'000'000;
    item.category = Category::largeFile;
    return item;
}

} // namespace

class AppStateTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void initialValues();
    void ownedObjectsAndTimers();
    void permissionAskedOnce();
    void diskFiguresOfTheHomeVolume();
    void failedVolumeQueryPublishesZero();
    void notifiesOnlyOnRealChange_data();
    void notifiesOnlyOnRealChange();
    void writingBackResults();
    void isScanning_data();
    void isScanning();

private:
    std::unique_ptr<FixturePlatform> m_platform;
};

void AppStateTest::init()
{
    m_platform = std::make_unique<FixturePlatform>();
    QVERIFY(m_platform->isValid());
}

void AppStateTest::initialValues()
{
    const AppState state(m_platform->services());
    QCOMPARE(state.selectedModule(), AppModule::smartCare);
    QCOMPARE(state.appearance()->isDark(), false);
    QVERIFY(state.smartCare()->scanState().isIdle());
    QVERIFY(state.cleanup()->scanState().isIdle());
    QVERIFY(state.protection()->scanState().isIdle());
    QVERIFY(state.clutter()->largeFiles()->scanState().isIdle());
    QVERIFY(state.clutter()->photos()->scanState().isIdle());
    QVERIFY(state.clutter()->duplicates()->scanState().isIdle());
    QCOMPARE(state.monitors()->battery()->level(), -1);
    QCOMPARE(state.monitors()->battery()->isCharging(), false);
    QCOMPARE(state.monitors()->battery()->cycleCount(), 0);
    QCOMPARE(state.monitors()->battery()->maxCycles(), 1000);
    QCOMPARE(state.monitors()->battery()->designCapacity(), 0);
    QCOMPARE(state.monitors()->battery()->currentMaxCapacity(), 0);
    QCOMPARE(state.monitors()->battery()->healthPercent(), 100.0);
    QCOMPARE(state.monitors()->battery()->healthRating(), BatteryHealthRating::excellent);
    QVERIFY(state.applications()->list().isEmpty());
    QCOMPARE(state.applications()->loading(), false);
    QCOMPARE(state.protection()->scanLabel(), "Checking...");
    QCOMPARE(state.isScanning(), false);
    // Nothing is written to the preferences at start.
    QVERIFY(!QFileInfo::exists(m_platform->settingsFile()));
}

void AppStateTest::ownedObjectsAndTimers()
{
    AppState state(m_platform->services());
    QVERIFY(state.monitors()->performance());
    QVERIFY(state.monitors()->wifi());
    QVERIFY(state.monitors()->notifications());
    QCOMPARE(state.thumbnailCache().maxEntries(), 500);
    QCOMPARE(state.thumbnailCache().defaultSize(), 200);

    QTimer *battery = state.monitors()->battery()->timer();
    QVERIFY(battery);
    QVERIFY(battery->isActive());
    QVERIFY(!battery->isSingleShot());
    QCOMPARE(battery->interval(), 5000);

    QTimer *sampler = state.monitors()->performance()->timer();
    QVERIFY(sampler);
    QVERIFY(sampler->isActive());
    QVERIFY(!sampler->isSingleShot());
    QCOMPARE(sampler->interval(), 2000);

    // The objects are never replaced.
    QCOMPARE(state.monitors()->performance(), state.monitors()->performance());
    QCOMPARE(&state.thumbnailCache(), &state.thumbnailCache());
}

void AppStateTest::permissionAskedOnce()
{
    AppState state(m_platform->services());
    QCOMPARE(m_platform->notifier().authorizationRequests(), 1);
    // A fresh installation never scanned: its reminder switch acts as shown
    // on the settings screen (on), so the start reminds, and that is all.
    QCOMPARE(m_platform->notifier().posted().size(), 1);
    QCOMPARE(m_platform->notifier().posted().at(0).identifier, QStringLiteral("nuvrel.smartCareReminder"));
    state.monitors()->disk()->refresh();
    QCOMPARE(m_platform->notifier().authorizationRequests(), 1);
}

void AppStateTest::diskFiguresOfTheHomeVolume()
{
    const QByteArray home = m_platform->home();
    struct statvfs before
    {
    }, after{};
    QCOMPARE(statvfs(home.constData(), &before), 0);
    const AppState state(m_platform->services());
    QCOMPARE(statvfs(home.constData(), &after), 0);

    QCOMPARE(state.monitors()->disk()->total(), qint64(before.f_blocks) * qint64(before.f_frsize));
    // Other programs may write meanwhile: the figure lies between the two
    // readings taken around it. f_bfree (which counts the blocks reserved
    // for root) would fall outside on a volume with reserved blocks.
    const qint64 availableBefore = qint64(before.f_bavail) * qint64(before.f_frsize);
    const qint64 availableAfter = qint64(after.f_bavail) * qint64(after.f_frsize);
    const qint64 slack = 4 * 1024 * 1024;
    QVERIFY(state.monitors()->disk()->free() >= std::min(availableBefore, availableAfter) - slack);
    QVERIFY(state.monitors()->disk()->free() <= std::max(availableBefore, availableAfter) + slack);
    QVERIFY(state.monitors()->disk()->free() > 0);
}

void AppStateTest::failedVolumeQueryPublishesZero()
{
    PlatformServices services = m_platform->services();
    services.locations.home += "/missing";
    const AppState state(services);
    QCOMPARE(state.monitors()->disk()->total(), 0);
    QCOMPARE(state.monitors()->disk()->free(), 0);
}

void AppStateTest::notifiesOnlyOnRealChange_data()
{
    QTest::addColumn<StateChange>("change");
    QTest::addColumn<ChangeSignal>("notifier");
    QTest::addColumn<bool>("repeatNotifies");
    QTest::addColumn<bool>("scanningChanges");

    const ScanResults results{4'000'000'000, 1, {someItem()}, "Found 1 items"};
    const QList<DuplicateGroup> groups{{"hash:00", {someItem(), someItem()}, DuplicateMatchType::exact}};
    const double nan = std::numeric_limits<double>::quiet_NaN();

    QTest::newRow("selectedModule") << StateChange([](AppState &s) {
        s.setSelectedModule(AppModule::cleanup);
    }) << ChangeSignal{[](AppState &s) -> QObject * { return &s; }, SIGNAL(selectedModuleChanged())}
                                    << false << false;
    QTest::newRow("selectedModule by index")
        << StateChange([](AppState &s) { s.setSelectedModuleIndex(5); })
        << ChangeSignal{[](AppState &s) -> QObject * { return &s; }, SIGNAL(selectedModuleChanged())} << false << false;
    QTest::newRow("appearance") << StateChange([](AppState &s) {
        s.appearance()->setIsDark(true);
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.appearance(); }, SIGNAL(isDarkChanged())}
                                << false << false;
    QTest::newRow("smartCare scanning") << StateChange([](AppState &s) {
        s.smartCare()->setScanState(ScanState::scanning(0.3));
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.smartCare()->findings(); }, SIGNAL(scanStateChanged())}
                                        << false << true;
    QTest::newRow("smartCare NaN progress")
        << StateChange([nan](AppState &s) { s.smartCare()->setScanState(ScanState::scanning(nan)); })
        << ChangeSignal{[](AppState &s) -> QObject * { return s.smartCare()->findings(); }, SIGNAL(scanStateChanged())}
        << true << true;
    QTest::newRow("cleanup results") << StateChange([results](AppState &s) {
        s.cleanup()->setScanState(ScanState::results(results));
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.cleanup()->findings(); }, SIGNAL(scanStateChanged())}
                                     << false << false;
    QTest::newRow("protection scanning") << StateChange([](AppState &s) {
        s.protection()->setScanState(ScanState::scanning(0.1));
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.protection()->findings(); }, SIGNAL(scanStateChanged())}
                                         << false << true;
    QTest::newRow("clutter results") << StateChange([results](AppState &s) {
        s.clutter()->largeFiles()->setScanState(ScanState::results(results));
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.clutter()->largeFiles(); }, SIGNAL(scanStateChanged())}
                                     << false << false;
    QTest::newRow("photo scanning") << StateChange([](AppState &s) {
        s.clutter()->photos()->setScanState(ScanState::scanning(0.9));
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.clutter()->photos(); }, SIGNAL(scanStateChanged())}
                                    << false << true;
    QTest::newRow("duplicate results") << StateChange([groups](AppState &s) {
        s.clutter()->duplicates()->setScanState(DuplicateScanState::results(groups));
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.clutter()->duplicates(); }, SIGNAL(scanStateChanged())}
                                       << false << false;
    QTest::newRow("applications") << StateChange([results](AppState &s) {
        s.applications()->setList(results.items);
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.applications(); }, SIGNAL(listChanged())}
                                  << false << false;
    QTest::newRow("applicationsLoading") << StateChange([](AppState &s) {
        s.applications()->setLoading(true);
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.applications(); }, SIGNAL(loadingChanged())}
                                         << false << true;
    QTest::newRow("protectionScanLabel") << StateChange([](AppState &s) {
        s.protection()->setScanLabel("Checking launch agents...");
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.protection(); }, SIGNAL(scanLabelChanged())}
                                         << false << false;
    QTest::newRow("appearance chosen") << StateChange([](AppState &s) {
        s.appearance()->choose(true);
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.appearance(); }, SIGNAL(isDarkChanged())}
                                       << false << false;
    QTest::newRow("exclusion added") << StateChange([](AppState &s) {
        s.exclusions()->add(QByteArray("/srv/kept"));
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.exclusions(); }, SIGNAL(pathsChanged())}
                                     << false << false;
    QTest::newRow("ignored path added") << StateChange([](AppState &s) {
        s.protection()->ignores()->add(QByteArray("/srv/known.desktop"));
    }) << ChangeSignal{[](AppState &s) -> QObject * { return s.protection()->ignores(); }, SIGNAL(pathsChanged())}
                                        << false << false;
}

void AppStateTest::notifiesOnlyOnRealChange()
{
    QFETCH(StateChange, change);
    QFETCH(ChangeSignal, notifier);
    QFETCH(bool, repeatNotifies);
    QFETCH(bool, scanningChanges);

    AppState state(m_platform->services());
    QSignalSpy changed(notifier.sender(state), notifier.signal.constData());
    QSignalSpy scanning(&state, SIGNAL(isScanningChanged()));
    QVERIFY(changed.isValid());

    change(state);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(scanning.count(), scanningChanges ? 1 : 0);

    // The same value again: nobody hears of it (a NaN progress equals nothing).
    change(state);
    QCOMPARE(changed.count(), repeatNotifies ? 2 : 1);
    QCOMPARE(scanning.count(), scanningChanges ? 1 : 0);
}

void AppStateTest::writingBackResults()
{
    AppState state(m_platform->services());
    const ScanResults results{10, 2, {someItem(), someItem()}, "Found 2 items"};
    state.cleanup()->setScanState(ScanState::results(results));
    QSignalSpy changed(state.cleanup()->findings(), &FindingList::scanStateChanged);

    // A screen ticks a finding by writing the state back.
    ScanState written = state.cleanup()->scanState();
    state.cleanup()->setScanState(written);
    QCOMPARE(changed.count(), 0);
    written.payload().items[1].isSelected = true;
    state.cleanup()->setScanState(written);
    QCOMPARE(changed.count(), 1);
    QVERIFY(state.cleanup()->scanState().payload().items[1].isSelected);

    // Only a path or size changed: not announced, as item equality says.
    written.payload().items[0].size = 1;
    written.payload().items[0].path = "/elsewhere";
    state.cleanup()->setScanState(written);
    QCOMPARE(changed.count(), 1);
}

void AppStateTest::isScanning_data()
{
    QTest::addColumn<StateChange>("change");
    QTest::addColumn<bool>("expected");

    const auto row = [](const char *name, StateChange change, bool expected) {
        QTest::newRow(name) << change << expected;
    };
    row(
        "smart care", [](AppState &s) { s.smartCare()->setScanState(ScanState::scanning(0)); }, true);
    row(
        "cleanup", [](AppState &s) { s.cleanup()->setScanState(ScanState::scanning(0.5)); }, true);
    row(
        "protection", [](AppState &s) { s.protection()->setScanState(ScanState::scanning(1)); }, true);
    row(
        "clutter", [](AppState &s) { s.clutter()->largeFiles()->setScanState(ScanState::scanning(0.2)); }, true);
    row(
        "photos", [](AppState &s) { s.clutter()->photos()->setScanState(ScanState::scanning(0.2)); }, true);
    row(
        "duplicates", [](AppState &s) { s.clutter()->duplicates()->setScanState(DuplicateScanState::scanning(0.2)); },
        true);
    row(
        "only the application list", [](AppState &s) { s.applications()->setLoading(true); }, true);
    row(
        "results everywhere",
        [](AppState &s) {
            s.smartCare()->setScanState(ScanState::results({}));
            s.cleanup()->setScanState(ScanState::results({}));
            s.protection()->setScanState(ScanState::results({}));
            s.clutter()->largeFiles()->setScanState(ScanState::results({}));
            s.clutter()->photos()->setScanState(ScanState::results({}));
            s.clutter()->duplicates()->setScanState(DuplicateScanState::results({}));
        },
        false);
    row(
        "scan finished",
        [](AppState &s) {
            s.clutter()->largeFiles()->setScanState(ScanState::scanning(0.99));
            s.clutter()->largeFiles()->setScanState(ScanState::results({}));
        },
        false);
    row(
        "list loaded",
        [](AppState &s) {
            s.applications()->setLoading(true);
            s.applications()->setLoading(false);
        },
        false);
}

void AppStateTest::isScanning()
{
    QFETCH(StateChange, change);
    QFETCH(bool, expected);

    AppState state(m_platform->services());
    QSignalSpy spy(&state, &AppState::isScanningChanged);
    change(state);
    QCOMPARE(state.isScanning(), expected);
    QCOMPARE(state.property("isScanning").toBool(), expected);
    // Notified once per flip: on and off again is two, never on is none.
    QCOMPARE(spy.count() % 2, expected ? 1 : 0);
}

QTEST_GUILESS_MAIN(AppStateTest)
#include "tst_appstate.moc"
