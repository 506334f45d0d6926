/*
 * Qt Quick tests that drive the application through a UiFixture and check what its windows show
 * and what they write. Before every test function, and before each data row, init builds a fresh
 * fixture. A test then either starts the app with its main window or builds the app without
 * windows through makeApp. Items are located by objectName with findItem and pressed with click,
 * and the results are read back from AppState, from the fixture's PreferencesStore and from item
 * properties. componentShows and gradientButtonClick compile small QML snippets against the app's
 * own engine to test single components on their own.
 */
#include "ModuleListModel.h"
#include "StatusStyle.h"
#include "WindowManager.h"
#include "app/model/ByteCount.h"
#include "support/UiFixture.h"

#include <QAbstractItemModelTester>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSystemTrayIcon>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Imports the statically linked Nuvrel QML plugin, so that `import Nuvrel` in the snippets
// compiled by componentShows and gradientButtonClick resolves.
Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// Contracts of the windows: what a property shows, what a click does, what a
// setting writes.
class UiTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and before each data row, so no state or stored preference
    // carries over from one case to the next; a failed QVERIFY here fails that case.
    void init();
    // Destroying the fixture after every case closes its windows before the next init builds a new
    // one.
    void cleanup();

    void startsWithMainWindowAndOneSettingsWindow();
    void appearanceFollowsStoredPreference_data();
    void appearanceFollowsStoredPreference();
    void appearanceToggleWritesPreference();
    void moduleRowSelectsModule();
    void busyFlagsFollowScanStates_data();
    void busyFlagsFollowScanStates();
    void footerWithoutBattery();
    void footerFollowsLiveReadings();
    void infoTooltipShowsHelpWhileHovered();
    void componentShows_data();
    void componentShows();
    void gradientButtonClick();
    void settingsShowScreenDefaultsAndWriteNothing();
    void settingsWriteOnlyWhatTheUserChanges();
    void settingsDarkModeUpdatesState();

private:
    // Returns the item's text property, or a "<no name>" placeholder, so that a missing item shows
    // up as a readable QCOMPARE mismatch rather than a null dereference.
    QString textOf(const QString &objectName, QQuickWindow *window);
    // Opens the single settings window and switches to the tab whose button is named tab + "Tab";
    // returns nullptr if there is no window or it is never exposed.
    QQuickWindow *openSettingsOn(const QString &tab);

    // Held by pointer so that a test can swap in a differently configured fixture, as
    // footerWithoutBattery does with the desktop machine.
    std::unique_ptr<UiFixture> m_fixture;
};

void UiTest::init()
{
    m_fixture = std::make_unique<UiFixture>();
    QVERIFY(m_fixture->isValid());
}

void UiTest::cleanup()
{
    m_fixture.reset();
}

QString UiTest::textOf(const QString &objectName, QQuickWindow *window)
{
    QQuickItem *item = findItem(window, objectName);
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(objectName);
}

QQuickWindow *UiTest::openSettingsOn(const QString &tab)
{
    m_fixture->app().windows().openSettings();
    QQuickWindow *settings = m_fixture->app().windows().settingsWindow();
    // qWaitForWindowExposed returns false on timeout; callers QVERIFY the result rather than
    // clicking into a window that is not shown.
    if (!settings || !QTest::qWaitForWindowExposed(settings))
        return nullptr;
    // A missing tab button is skipped without an error, leaving the window on whatever tab it
    // opened with.
    if (QQuickItem *button = findItem(settings, tab + "Tab"))
        click(button);
    return settings;
}

void UiTest::startsWithMainWindowAndOneSettingsWindow()
{
    QQuickWindow *main = m_fixture->start();
    QVERIFY(main);
    QCOMPARE(main->size(), QSize(1000, 650));
    // The settings window does not exist until it is first opened.
    QCOMPARE(m_fixture->app().windows().settingsWindow(), nullptr);
    // Without a system tray (as here) the app runs with its windows alone.
    QCOMPARE(m_fixture->app().trayIcon() != nullptr, QSystemTrayIcon::isSystemTrayAvailable());

    // The first click on the settings button creates the settings window and shows it.
    click(findItem(main, "settingsButton"));
    QQuickWindow *settings = m_fixture->app().windows().settingsWindow();
    QVERIFY(settings && settings->isVisible());
    QCOMPARE(settings->title(), QString("Settings"));
    QCOMPARE(settings->size(), QSize(750, 580));

    // Again, and after closing it: always the same single window.
    m_fixture->app().windows().openSettings();
    // A second openSettings call while the window is open returns the same instance rather than
    // creating another one.
    QCOMPARE(m_fixture->app().windows().settingsWindow(), settings);
    // Closing the window only hides it; the instance survives, and the next click shows that same
    // object again.
    settings->close();
    QVERIFY(!settings->isVisible());
    click(findItem(main, "settingsButton"));
    QCOMPARE(m_fixture->app().windows().settingsWindow(), settings);
    QVERIFY(settings->isVisible());
}

void UiTest::appearanceFollowsStoredPreference_data()
{
    // Rows with -1 leave the key unwritten, which tests the default of a fresh store.
    QTest::addColumn<int>("stored"); // -1: never written
    QTest::addColumn<bool>("dark");
    QTest::newRow("fresh installation is light") << -1 << false;
    QTest::newRow("stored light") << 0 << false;
    QTest::newRow("stored dark") << 1 << true;
}

void UiTest::appearanceFollowsStoredPreference()
{
    QFETCH(int, stored);
    QFETCH(bool, dark);
    // Only rows 0 and 1 write the key, so the -1 row starts with no isDarkMode entry at all.
    if (stored >= 0)
        m_fixture->preferences().setBool("isDarkMode", stored == 1);
    QQuickWindow *main = m_fixture->start();
    QVERIFY(main);
    QCOMPARE(m_fixture->app().state().appearance()->isDark(), dark);
    // The button shows the mode it would switch to: sun.max.fill while dark and moon.fill while
    // light.
    QCOMPARE(findItem(main, "appearanceButton")->property("symbol").toString(),
             dark ? QString("sun.max.fill") : QString("moon.fill"));

    // Shown again after the stored value changed elsewhere: the store wins.
    main->hide();
    // The stored value is flipped while the window is hidden; when the window is shown again, the
    // appearance must reload from the store.
    m_fixture->preferences().setBool("isDarkMode", !dark);
    main->show();
    // QTRY polls, so the reload does not have to finish inside show().
    QTRY_COMPARE(m_fixture->app().state().appearance()->isDark(), !dark);
}

void UiTest::appearanceToggleWritesPreference()
{
    QQuickWindow *main = m_fixture->start();
    QVERIFY(main);
    QQuickItem *toggle = findItem(main, "appearanceButton");
    // A fresh fixture starts light, so the help text offers Dark Mode.
    QCOMPARE(toggle->property("help").toString(), QString("Switch to Dark Mode"));

    click(toggle);
    QVERIFY(m_fixture->app().state().appearance()->isDark());
    // contains() proves that the click wrote the key, rather than boolValue merely falling back to
    // a default.
    QVERIFY(m_fixture->preferences().contains("isDarkMode"));
    QVERIFY(m_fixture->preferences().boolValue("isDarkMode"));
    QCOMPARE(toggle->property("help").toString(), QString("Switch to Light Mode"));

    click(toggle);
    QVERIFY(!m_fixture->app().state().appearance()->isDark());
    QVERIFY(!m_fixture->preferences().boolValue("isDarkMode"));

    // The next start restores the last choice.
    click(toggle);
    // Clicks go light→dark→light→dark; stopping after the third click must keep the dark choice in
    // the fixture's store.
    m_fixture->stop();
    QVERIFY(m_fixture->start());
    // The restart reads the store left by the previous run, so the app comes up dark.
    QVERIFY(m_fixture->app().state().appearance()->isDark());
}

void UiTest::moduleRowSelectsModule()
{
    QQuickWindow *main = m_fixture->start();
    QVERIFY(main);
    AppState &state = m_fixture->app().state();
    QQuickItem *list = findItem(main, "moduleList");
    QVERIFY(list);
    QQuickItem *performanceRow = nullptr;
    // Delegate rows are children of the list's contentItem; the performance row is picked out by
    // its module property, not by its position.
    for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        if (row->property("module").toInt() == int(AppModule::performance))
            performanceRow = row;
    }
    QVERIFY(performanceRow);

    click(performanceRow);
    QCOMPARE(state.selectedModule(), AppModule::performance);
    // The header text is polled, since it follows the selection through bindings rather than
    // inside the click call.
    QTRY_COMPARE(textOf("moduleTitle", main), QString("Performance"));
    QCOMPARE(textOf("moduleSubtitle", main), QString("Monitor your computer"));

    // The spy starts only after the first selection, so it counts only what the repeat click does.
    QSignalSpy changed(&state, &AppState::selectedModuleChanged);
    click(performanceRow);
    // Clicking the row that is already selected emits no selectedModuleChanged.
    QCOMPARE(changed.count(), 0);
}

void UiTest::busyFlagsFollowScanStates_data()
{
    // An index into the switch in setScanning: 0–6 choose which state object goes busy.
    QTest::addColumn<int>("scan"); // which state is set to scanning
    QTest::addColumn<int>("busyRow");
    QTest::newRow("smart care") << 0 << int(AppModule::smartCare);
    QTest::newRow("cleanup") << 1 << int(AppModule::cleanup);
    QTest::newRow("protection") << 2 << int(AppModule::protection);
    // Large files, photos and duplicates all mark the single myClutter row as busy.
    QTest::newRow("large files") << 3 << int(AppModule::myClutter);
    QTest::newRow("photos") << 4 << int(AppModule::myClutter);
    QTest::newRow("duplicates") << 5 << int(AppModule::myClutter);
    QTest::newRow("application list") << 6 << int(AppModule::applications);
}

void UiTest::busyFlagsFollowScanStates()
{
    QFETCH(int, scan);
    QFETCH(int, busyRow);
    // makeApp builds the app state without any window; the model is tested directly against it.
    AppState &state = m_fixture->makeApp().state();
    ModuleListModel model;
    // The tester checks the model's structural consistency for the whole test and reports any
    // breach as a QtTest failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setAppState(&state);
    // The spy is connected after setAppState, so the initial hookup is not counted and only scan
    // changes are.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Each source has its own setter: duplicates take a DuplicateScanState, and the application
    // list takes a plain loading flag.
    const auto setScanning = [&](bool on) {
        switch (scan) {
        case 0:
            state.smartCare()->setScanState(on ? ScanState::scanning(0.3) : ScanState::idle());
            break;
        case 1:
            state.cleanup()->setScanState(on ? ScanState::scanning(0.3) : ScanState::idle());
            break;
        case 2:
            state.protection()->setScanState(on ? ScanState::scanning(0.3) : ScanState::idle());
            break;
        case 3:
            state.clutter()->largeFiles()->setScanState(on ? ScanState::scanning(0.3) : ScanState::idle());
            break;
        case 4:
            state.clutter()->photos()->setScanState(on ? ScanState::scanning(0.3) : ScanState::idle());
            break;
        case 5:
            state.clutter()->duplicates()->setScanState(on ? DuplicateScanState::scanning(0.3)
                                                           : DuplicateScanState::idle());
            break;
        case 6:
            state.applications()->setLoading(on);
            break;
        }
    };
    setScanning(true);
    // Exactly one row, the one mapped from the scanning source, reports busy.
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(model.index(row).data(ModuleListModel::busyRole).toBool(), row == busyRow);
    // One scan change must produce one dataChanged, and it must name the busy row.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), busyRow);

    // Going back to idle clears the busy flag on every row.
    setScanning(false);
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(!model.index(row).data(ModuleListModel::busyRole).toBool());
}

void UiTest::footerWithoutBattery()
{
    // Replaces the default laptop fixture with a desktop machine; the assignment destroys the old
    // fixture first.
    m_fixture = std::make_unique<UiFixture>(UiFixture::Machine::desktop);
    QQuickWindow *main = m_fixture->start();
    QVERIFY(main);
    const AppState &state = m_fixture->app().state();
    // A level of -1 means there is no battery, so both battery widgets are hidden while storage
    // and RAM stay visible.
    QCOMPARE(state.monitors()->battery()->level(), -1);
    QVERIFY(findItem(main, "storageWidget")->isVisible());
    QVERIFY(findItem(main, "ramWidget")->isVisible());
    QVERIFY(!findItem(main, "batteryChargeWidget")->isVisible());
    QVERIFY(!findItem(main, "batteryHealthWidget")->isVisible());
    // Used space is total minus free, formatted in the file style plus " used", just as the free
    // figure is formatted.
    const qint64 used = state.monitors()->disk()->total() - state.monitors()->disk()->free();
    QCOMPARE(textOf("usedText", main), formatByteCount(used, ByteCountStyle::file) + " used");
    QCOMPARE(textOf("freeText", main),
             formatByteCount(state.monitors()->disk()->free(), ByteCountStyle::file) + " free");
}

// The fixture laptop: 76 % of 4550 / 5000 mAh after 312 cycles, 8 of 16 GiB
// of memory in use. New readings show at the next refresh and sample.
void UiTest::footerFollowsLiveReadings()
{
    QQuickWindow *main = m_fixture->start();
    QVERIFY(main);
    AppState &state = m_fixture->app().state();
    QVERIFY(findItem(main, "batteryChargeWidget")->isVisible());
    QVERIFY(findItem(main, "batteryHealthWidget")->isVisible());
    // 4550 of 5000 mAh is 91 %, as the capacity line shows.
    QCOMPARE(textOf("chargeText", main), QString("76%"));
    QCOMPARE(textOf("cyclesText", main), QString("312 / 1000 cycles"));
    QCOMPARE(textOf("capacityText", main), QString("4550 / 5000 mAh (91%)"));
    QCOMPARE(textOf("ratingText", main), status::healthRatingText(state.monitors()->battery()->healthRating()));
    QCOMPARE(textOf("ramUsedText", main), QString("8 GB used"));
    QCOMPARE(textOf("ramFreeText", main), QString("8 GB free"));

    // New values reach the widgets only once the battery monitor's refresh() reads them.
    m_fixture->writeSystemFile("/sys/class/power_supply/BAT0/capacity", "15\n");
    m_fixture->writeSystemFile("/sys/class/power_supply/BAT0/status", "Charging\n");
    state.monitors()->battery()->refresh();
    QCOMPARE(textOf("chargeText", main), QString("15% Charging"));
    QQuickItem *chargeSymbol = findItem(findItem(main, "batteryChargeWidget"), "widgetSymbol");
    // At 15 % and charging the symbol shows the bolt, and the colour is red; the componentShows
    // rows put red at 20 and below and orange from 21.
    QCOMPARE(chargeSymbol->property("symbol").toString(), QString("battery.100percent.bolt"));
    QCOMPARE(chargeSymbol->property("color").value<QColor>(), QColor("#ff3b30"));

    // Available memory here is 1048576 + 524288 + 524288 = 2097152 kB, which is 2 GiB of the 16
    // GiB total, leaving 14 GiB used, or 87.5 %.
    m_fixture->writeSystemFile("/proc/meminfo",
                               "MemTotal:       16777216 kB\n"
                               "MemFree:         1048576 kB\n"
                               "Inactive(file):   524288 kB\n"
                               "SReclaimable:     524288 kB\n");
    // The RAM widget changes only after the performance monitor takes its next sample.
    state.monitors()->performance()->update();
    QCOMPARE(textOf("ramUsedText", main), QString("14 GB used"));
    QCOMPARE(textOf("ramFreeText", main), QString("2 GB free"));
    QQuickItem *ramFill = findItem(findItem(main, "ramWidget"), "valueFill");
    QCOMPARE(ramFill->property("color").value<QColor>(), QColor("#ff3b30")); // 87.5 % is above 85
}

void UiTest::infoTooltipShowsHelpWhileHovered()
{
    QQuickWindow *main = m_fixture->start();
    QVERIFY(main);
    // The tooltip is searched for inside the storage widget only, since other widgets can carry
    // tooltips of their own.
    QQuickItem *tooltip = findItem(findItem(main, "storageWidget"), "infoTooltip");
    QVERIFY(tooltip);
    // The popover is found with findChild under the tooltip rather than with findItem.
    auto *popover = tooltip->findChild<QObject *>("infoPopover");
    QVERIFY(popover);
    QVERIFY(!popover->property("visible").toBool());

    // Converted to scene coordinates because QTest::mouseMove takes window positions.
    const QPointF centre = tooltip->mapToScene(QPointF(tooltip->width() / 2, tooltip->height() / 2));
    QTest::mouseMove(main, centre.toPoint());
    // Hover state and popover visibility follow the pointer through events, so both are polled.
    QTRY_VERIFY(tooltip->property("isHovering").toBool());
    QTRY_VERIFY(popover->property("visible").toBool());
    QCOMPARE(popover->property("contentItem").value<QQuickItem *>()->property("text").toString(),
             QString("Shows how much disk space is used and available on your computer's system disk."));

    // Moving to 5 px inside the bottom-right corner leaves the tooltip, and the popover must hide.
    QTest::mouseMove(main, QPoint(main->width() - 5, main->height() - 5));
    QTRY_VERIFY(!popover->property("visible").toBool());
}

void UiTest::componentShows_data()
{
    // Each row holds a QML snippet, the objectName of an item inside it, and a property whose
    // value is compared as a string.
    QTest::addColumn<QString>("qml");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");
    // %1 is the charge level and %2 is the charging flag written as a QML boolean.
    const QString charge = "BatteryChargeWidget { batteryLevel: %1; batteryIsCharging: %2 }";
    QTest::newRow("charge text") << charge.arg(42).arg("false") << "chargeText"
                                 << "text"
                                 << "42%";
    QTest::newRow("charging text") << charge.arg(42).arg("true") << "chargeText"
                                   << "text"
                                   << "42% Charging";
    QTest::newRow("charge 20 red") << charge.arg(20).arg("false") << "widgetSymbol"
                                   << "color"
                                   << "#ff3b30";
    QTest::newRow("charge 21 orange") << charge.arg(21).arg("false") << "widgetSymbol"
                                      << "color"
                                      << "#ff9500";
    // componentShows makes the root 200 wide, so a level of 25 gives a fill width of 25 % × 200 =
    // 50.
    QTest::newRow("charge bar width") << charge.arg(25).arg("false") << "valueFill"
                                      << "width"
                                      << "50";
    // %1 is the health percent, and %2 is the rating given as an integer.
    const QString health = "BatteryHealthWidget { batteryCycleCount: 312; batteryMaxCycles: 1000; "
                           "batteryCurrentMaxCapacity: 4550; batteryDesignCapacity: 5000; "
                           "batteryHealthPercent: %1; batteryHealthRating: %2 }";
    QTest::newRow("cycles") << health.arg(91.0).arg(0) << "cyclesText"
                            << "text"
                            << "312 / 1000 cycles";
    QTest::newRow("capacity") << health.arg(91.0).arg(0) << "capacityText"
                              << "text"
                              << "4550 / 5000 mAh (91%)";
    // The percentage is shown with no decimals: 89.6 becomes 90.
    QTest::newRow("capacity no decimals") << health.arg(89.6).arg(1) << "capacityText"
                                          << "text"
                                          << "4550 / 5000 mAh (90%)";
    QTest::newRow("rating word") << health.arg(75.0).arg(2) << "ratingText"
                                 << "text"
                                 << "Fair";
    QTest::newRow("rating colour") << health.arg(60.0).arg(3) << "ratingText"
                                   << "color"
                                   << "#ff3b30";
    // 89.9 with rating 1 still gives the blue fill.
    QTest::newRow("health bar 89.9 blue") << health.arg(89.9).arg(1) << "valueFill"
                                          << "color"
                                          << "#007aff";
    // 8589934592 bytes is 8 GiB of 17179869184 (16 GiB), shown as "8 GB".
    const QString ram = "RamWidget { memoryUsage: %1; memoryUsed: 8589934592; memoryTotal: 17179869184 }";
    QTest::newRow("ram used") << ram.arg(50) << "ramUsedText"
                              << "text"
                              << "8 GB used";
    QTest::newRow("ram free") << ram.arg(50) << "ramFreeText"
                              << "text"
                              << "8 GB free";
    QTest::newRow("ram 85.1 red") << ram.arg(85.1) << "valueFill"
                                  << "color"
                                  << "#ff3b30";
    // With all zeros, as before the first sample, the free text reads "Zero KB free".
    QTest::newRow("ram empty before the first sample") << "RamWidget { memoryUsage: 0; memoryUsed: 0; memoryTotal: 0 }"
                                                       << "ramFreeText"
                                                       << "text"
                                                       << "Zero KB free";
    // 500000000000 − 125000000000 = 375000000000 bytes is shown as "375 GB", so storage uses
    // decimal units here, while RAM's 2^33 bytes showed "8 GB".
    const QString storage = "StorageWidget { totalDiskSpace: 500000000000; freeDiskSpace: %1 }";
    QTest::newRow("storage used") << storage.arg(125000000000) << "usedText"
                                  << "text"
                                  << "375 GB used";
    QTest::newRow("storage free") << storage.arg(125000000000) << "freeText"
                                  << "text"
                                  << "125 GB free";
    const QString ring = "ProgressRing { progress: %1; gradientStart: 'purple'; gradientEnd: 'blue'; label: '%2' }";
    // 0.999 shows 99 %, not 100 %, and 1.25 shows 125 %: the percent is neither rounded up nor
    // capped at 100.
    QTest::newRow("ring 0.999") << ring.arg(0.999).arg("") << "percentText"
                                << "text"
                                << "99%";
    QTest::newRow("ring 1.25") << ring.arg(1.25).arg("") << "percentText"
                               << "text"
                               << "125%";
    // The label is visible only when its text is not empty.
    QTest::newRow("ring label") << ring.arg(0.5).arg("Scanning...") << "ringLabel"
                                << "visible"
                                << "true";
    QTest::newRow("ring no label") << ring.arg(0.5).arg("") << "ringLabel"
                                   << "visible"
                                   << "false";
    QTest::newRow("safety text") << "SafetyBadge { level: SafetyLevel.Moderate }"
                                 << "safetyText"
                                 << "text"
                                 << "Review Recommended";
    QTest::newRow("safety colour") << "SafetyBadge { level: SafetyLevel.Caution }"
                                   << "safetyText"
                                   << "color"
                                   << "#ff3b30";
    QTest::newRow("safety compact") << "SafetyBadge { level: SafetyLevel.Safe; compact: true }"
                                    << "safetyText"
                                    << "visible"
                                    << "false";
    QTest::newRow("header title") << "ModuleHeader { module: AppModule.MyClutter }"
                                  << "moduleTitle"
                                  << "text"
                                  << "My Clutter";
    QTest::newRow("header subtitle") << "ModuleHeader { module: AppModule.Cleanup }"
                                     << "moduleSubtitle"
                                     << "text"
                                     << "Remove junk files";
    // The row sits inside an Item, so the inserted width goes on the outer Item, and findItem
    // looks for the row by the name 'row'.
    const QString extension = "Item { ProtectionRow { objectName: 'row'; review: null; removable: false; "
                              "collapsed: false; itemId: ''; name: 'Notes'; detail: '%1'; path: ''; "
                              "category: Category.BrowserExtension; "
                              "safetyLevel: SafetyLevel.Moderate; isSelected: false } }";
    // The browser name comes from the start of detail: "Chromium extension" must give Chromium,
    // not Chrome.
    QTest::newRow("Chrome extension") << extension.arg("Chrome extension \u2014 abcd") << "row"
                                      << "browserName"
                                      << "Chrome";
    QTest::newRow("Chromium extension") << extension.arg("Chromium extension \u2014 abcd") << "row"
                                        << "browserName"
                                        << "Chromium";
    QTest::newRow("Firefox extension") << extension.arg("Firefox extension") << "row"
                                       << "browserName"
                                       << "Firefox";
    // With total 0 the fill is still as wide as barHeight (8), instead of having no width.
    QTest::newRow("storage bar total 0") << "StorageBar { used: 0; total: 0; barHeight: 8 }"
                                         << "storageFill"
                                         << "width"
                                         << "8";
    QTest::newRow("storage bar 95%") << "StorageBar { used: 95; total: 100 }"
                                     << "storageFill"
                                     << "startColor"
                                     << "#ff3b30";
}

void UiTest::componentShows()
{
    QFETCH(QString, qml);
    QFETCH(QString, objectName);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    m_fixture->makeApp();
    // 200 wide, so that bars have a width to share.
    qml.insert(qml.indexOf('{') + 1, " width: 200;");
    // Compiled on the engine of the app that makeApp built, so the Nuvrel types come from the
    // plugin imported above.
    QQmlComponent component(&m_fixture->app().engine());
    // The two imports are prepended, so the data rows hold only the component's own declaration.
    component.setData(("import QtQuick\nimport Nuvrel\n" + qml).toUtf8(), QUrl());
    // The unique_ptr owns the created root, so each row deletes its component when it ends.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *root = qobject_cast<QQuickItem *>(object.get());
    QQuickItem *item = findItem(root, objectName);
    QVERIFY2(item, qPrintable(objectName));
    // Width animations settle before they are read.
    QTRY_COMPARE(item->property(property.toUtf8()).toString(), expected);
}

void UiTest::gradientButtonClick()
{
    QQuickWindow *main = m_fixture->start();
    QVERIFY(main);
    QQmlComponent component(&m_fixture->app().engine());
    // A QML component alone, parented into the running main window below, so that it is rendered
    // and can take a click.
    component.setData("import Nuvrel\nGradientButton { title: 'Scan'; icon: 'play.fill'; "
                      "gradientStart: 'purple'; gradientEnd: 'blue' }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *button = qobject_cast<QQuickItem *>(object.get());
    button->setParentItem(main->contentItem());
    // The old SIGNAL() form, because the clicked signal is declared in QML and has no C++ member
    // function to point to.
    QSignalSpy clicked(button, SIGNAL(clicked()));
    // Waits for frames to be rendered, so that the button is laid out where the click lands.
    QVERIFY(waitForFrames(main));
    click(button);
    QCOMPARE(clicked.count(), 1);
}

void UiTest::settingsShowScreenDefaultsAndWriteNothing()
{
    QVERIFY(m_fixture->start());
    QQuickWindow *settings = openSettingsOn("notifications");
    QVERIFY(settings);
    // The expected default of each notification switch; lowFreeRAM is the only one off.
    const QList<QPair<QString, bool>> switches{
        {"remindSmartCare", true},     {"trashSizeWarn", true},  {"deviceBatteryLow", true},
        {"lowFreeRAM", false},         {"freeSpaceWarn", true},  {"driveConnected", true},
        {"cleanExternalDrives", true}, {"offerUninstall", true}, {"hungApps", true}};
    for (const auto &[name, on] : switches) {
        QQuickItem *row = findItem(settings, name);
        QVERIFY2(row, qPrintable(name));
        QVERIFY2(row->property("checked").toBool() == on, qPrintable(name));
    }
    // The pickers show their defaults, Weekly, 2 GB and 20 GB, without having been touched.
    QCOMPARE(findItem(settings, "smartCareFrequency")->property("displayText").toString(), QString("Weekly"));
    QCOMPARE(findItem(settings, "trashSizeLimit")->property("displayText").toString(), QString("2 GB"));
    QCOMPARE(findItem(settings, "freeSpaceLimit")->property("displayText").toString(), QString("20 GB"));
    // Opening settings and showing the defaults writes no notif_ key at all.
    for (const auto &[name, on] : switches)
        QVERIFY2(!m_fixture->preferences().contains("notif_" + name), qPrintable(name));
    QVERIFY(!m_fixture->preferences().contains("notif_trashSizeLimit"));
}

void UiTest::settingsWriteOnlyWhatTheUserChanges()
{
    QVERIFY(m_fixture->start());
    QQuickWindow *settings = openSettingsOn("notifications");
    QVERIFY(settings);
    PreferencesStore &store = m_fixture->preferences();

    // The click goes to the checkBox inside the row, not to the row itself.
    QQuickItem *box = findItem(findItem(settings, "trashSizeWarn"), "checkBox");
    click(box);
    QVERIFY(store.contains("notif_trashSizeWarn"));
    // The first click writes the opposite of the default, true, which is an explicit false.
    QVERIFY(!store.boolValue("notif_trashSizeWarn"));
    click(box);
    QVERIFY(store.boolValue("notif_trashSizeWarn"));
    // Changing one switch writes only that switch's key.
    QVERIFY(!store.contains("notif_remindSmartCare"));

    // The user picks "5 GB": the text is stored, not a number.
    QQuickItem *picker = findItem(settings, "trashSizeLimit");
    // Invoking the picker's activated(int) signal with index 2 stands in for the user choosing an
    // entry, which gives "5 GB".
    QVERIFY(QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 2)));
    // The "?" default makes a missing key fail as a visible mismatch.
    QCOMPARE(store.stringValue("notif_trashSizeLimit", "?"), QString("5 GB"));
    QCOMPARE(picker->property("displayText").toString(), QString("5 GB"));
    QVERIFY(!store.contains("notif_freeSpaceLimit"));

    // A new settings page reads what was stored.
    m_fixture->stop();
    // The restart uses the same store, so the new settings page must read "5 GB" back.
    QVERIFY(m_fixture->start());
    settings = openSettingsOn("notifications");
    QCOMPARE(findItem(settings, "trashSizeLimit")->property("displayText").toString(), QString("5 GB"));
}

void UiTest::settingsDarkModeUpdatesState()
{
    QQuickWindow *main = m_fixture->start();
    QVERIFY(main);
    QQuickWindow *settings = openSettingsOn("general");
    QVERIFY(settings);
    AppState &state = m_fixture->app().state();
    // The spy counts isDarkChanged emissions from the settings switch.
    QSignalSpy changed(state.appearance(), &Appearance::isDarkChanged);

    QQuickItem *toggle = findItem(settings, "darkModeToggle");
    // A fresh fixture starts light, so the switch starts unchecked.
    QVERIFY(!toggle->property("checked").toBool());
    click(findItem(toggle, "checkBox"));
    QVERIFY(m_fixture->preferences().boolValue("isDarkMode"));
    QVERIFY(state.appearance()->isDark());
    // One click must emit exactly one isDarkChanged, along with writing the key.
    QCOMPARE(changed.count(), 1);

    // The main window's toggle and the settings switch show the same key.
    click(findItem(main, "appearanceButton"));
    // The main window's button flips the same key back, and the settings switch unchecks to match.
    QVERIFY(!state.appearance()->isDark());
    QVERIFY(!toggle->property("checked").toBool());
}

QTEST_MAIN(UiTest)
#include "tst_ui.moc"
