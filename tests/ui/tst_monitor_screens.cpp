/*
 * Drives the real app through UiFixture and checks the Performance screen and the panel. Before
 * start(), UiFixture writes fake /proc and /sys files and can mount a sized tmpfs over its home
 * folder. After start(), the tests read the QML scene by object name. Most tests stop the start-up
 * sampling timer right after start(), so every later sample is one the test causes. The since-boot
 * processor counters plus one later /proc/stat then give an exact load. Panel tests that need a
 * sized home folder skip when the tmpfs mount is refused.
 */
#include "WindowManager.h"
#include "SystemColors.h"
#include "support/FileFixture.h"
#include "support/Screenshots.h"
#include "support/UiFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Links the statically built QML module into the test binary, so the screens' QML types resolve
// when the app loads them.
Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// The Performance screen and the tray panel: the screen's own sampling
// timer, the figures and colours they show, where the panel's buttons lead,
// and renders of both into build/screenshots.
class MonitorScreensTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void performanceTimerRunsOnlyWhileShown();
    void performanceFigures_data();
    void performanceFigures();
    void performanceScreenshot_data();
    void performanceScreenshot();
    void panel_data();
    void panel();
    void panelFollowsLiveReadings();
    void panelButtons_data();
    void panelButtons();
    void panelFromTheWindowMenu();
};

namespace {

// 16 GiB of memory of which the given MiB count as available.
QByteArray meminfo(qint64 availableMiB)
{
    // Only MemTotal and MemFree carry values, and the inactive and reclaimable lines are zero.
    // Available memory is therefore the MemFree figure alone. Example: meminfo(4096) writes
    // MemFree 4194304 kB, a quarter of the 16 GiB total, so 75 % counts as used.
    return "MemTotal: 16777216 kB\nMemFree: " + QByteArray::number(availableMiB * 1024)
        + " kB\nInactive(file): 0 kB\nSReclaimable: 0 kB\n";
}
// 12 GiB of 16 available leaves 4 GiB used, which gives the "4 GB / 16 GB" caption and the 25%
// ring of the normal row.
const QByteArray normalMemory = meminfo(12 * 1024); // 25 % used
// 4 GiB available leaves 12 of 16 GiB used, the medium pressure case.
const QByteArray mediumMemory = meminfo(4 * 1024); // 75 %
// 1 GiB available leaves 15 of 16 GiB used. The ring shows this as "93%", with the .75 dropped
// rather than rounded.
const QByteArray highMemory = meminfo(1024); // 93.75 %

// The fixture's processor counters a while later: 12,345 of 100,000 more
// ticks busy, a load of 12.345 %.
const QByteArray laterCpuTicks = "cpu  16345 100 1500 107655 300 0 100 0 0 0\n";

// Figures that hold still: without the start-up timer, the only samples are
// those the app and the screens take.
void holdStill(AppState &state)
{
    // Stopping only halts further ticks of the start-up timer. The next sample then comes from a
    // screen being shown or from an explicit update().
    state.monitors()->performance()->timer()->stop();
}

int activeTimers(const QObject *monitor)
{
    // Counts only timers parented directly to the monitor, and only those running. With just the
    // start-up timer the result is 1; it is 2 while the Performance screen shows and adds its own.
    int active = 0;
    for (const QTimer *timer : monitor->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        active += timer->isActive() ? 1 : 0;
    return active;
}

QQuickItem *moduleScreen(QQuickWindow *main)
{
    // The current screen sits in moduleScreen's item property. It is null until a screen has
    // loaded, so callers wait on it with QTRY_VERIFY.
    return findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
}

QColor colourOf(QQuickItem *item)
{
    // A missing item yields an invalid QColor, so a colour comparison fails on the value instead
    // of dereferencing null.
    return item ? item->property("color").value<QColor>() : QColor();
}

QString textOf(QQuickItem *item)
{
    // The same null guard as colourOf: a missing item compares as an empty string.
    return item ? item->property("text").toString() : QString();
}

// A worn battery: 60 % of its design capacity is poor.
void writeWornBattery(UiFixture &fixture)
{
    fixture.writeSystemFile("/sys/class/power_supply/BAT0/type", "Battery\n");
    fixture.writeSystemFile("/sys/class/power_supply/BAT0/capacity", "18\n");
    fixture.writeSystemFile("/sys/class/power_supply/BAT0/status", "Charging\n");
    fixture.writeSystemFile("/sys/class/power_supply/BAT0/cycle_count", "890\n");
    // A full charge of 3,000,000 against a design of 5,000,000 is the 60 % health that makes the
    // battery poor. The 18 % capacity is what batteryFigure shows.
    fixture.writeSystemFile("/sys/class/power_supply/BAT0/charge_full_design", "5000000\n");
    fixture.writeSystemFile("/sys/class/power_supply/BAT0/charge_full", "3000000\n");
}

QQuickWindow *openPanel(UiFixture &fixture)
{
    // Ask for the panel first, then fetch whichever window the window manager now holds.
    fixture.app().windows().showPanel();
    QQuickWindow *panel = fixture.app().windows().panelWindow();
    // Null comes back when there is no panel window or it is not exposed in time, so callers need
    // only QVERIFY(panel).
    return panel && QTest::qWaitForWindowExposed(panel) ? panel : nullptr;
}

} // namespace

void MonitorScreensTest::initTestCase()
{
    // mkpath also succeeds when the folder already exists, so reruns do not fail here.
    QVERIFY(QDir().mkpath(screenshotFolder()));
}

// The start-up timer samples for the whole run; the screen adds one timer
// while it is on screen, and only that one stops when it goes.
void MonitorScreensTest::performanceTimerRunsOnlyWhileShown()
{
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    PerformanceMonitor *monitor = state.monitors()->performance();
    // A QPointer turns null if the start-up timer is deleted. The later checks then fail instead
    // of touching a freed timer.
    const QPointer<QTimer> startupTimer = monitor->timer();
    QVERIFY(startupTimer);
    // Before any screen shows, the start-up timer is the only running direct child.
    QCOMPARE(activeTimers(monitor), 1);

    // A screen that comes and goes while its window is hidden never samples,
    // and stops nothing on its way out: not the start-up timer.
    main->hide();
    // Selecting the screen while the main window is hidden must start nothing; 100 ms is allowed
    // for a timer to appear, and the count stays 1.
    state.setSelectedModule(AppModule::performance);
    QTest::qWait(100);
    QCOMPARE(activeTimers(monitor), 1);
    // Leaving the screen must not stop the start-up timer, which proves the screen stops only a
    // timer it created itself.
    state.setSelectedModule(AppModule::smartCare);
    QTest::qWait(100);
    QCOMPARE(activeTimers(monitor), 1);
    QVERIFY(startupTimer->isActive());
    fixture.app().windows().showMainWindow();

    // The processes are read only while the screen shows them.
    TopProcesses *processes = state.monitors()->topProcesses();
    // The process reader stays idle until the screen is actually visible.
    QVERIFY(!processes->isActive());
    state.setSelectedModule(AppModule::performance);
    // Showing the window with the screen selected starts a second timer. It is distinct from the
    // start-up one and ticks every 2000 ms; QTRY is needed because the screen appears only once
    // the window is back.
    QTRY_COMPARE(activeTimers(monitor), 2);
    QVERIFY(monitor->timer() && monitor->timer() != startupTimer);
    QCOMPARE(monitor->timer()->interval(), 2000);
    QCOMPARE(activeTimers(monitor), 2);
    QVERIFY(processes->isActive());

    // Switching module drops the screen's timer and clears monitor->timer(). The process reader
    // stops later, hence the QTRY on it.
    state.setSelectedModule(AppModule::cleanup);
    QTRY_COMPARE(activeTimers(monitor), 1);
    QVERIFY(!monitor->timer());
    QTRY_VERIFY(!processes->isActive());

    // Shown, hidden, shown: still exactly one timer of the screen's.
    state.setSelectedModule(AppModule::performance);
    // Re-entering gives 2 again, not 3, so the first visit left no timer behind.
    QTRY_COMPARE(activeTimers(monitor), 2);
    QVERIFY(monitor->timer());

    // The window going away hides the screen too.
    main->hide();
    // Hiding the window while the screen stays selected has the same effect as leaving the screen.
    // Showing the window again restores the screen's timer.
    QTRY_COMPARE(activeTimers(monitor), 1);
    QVERIFY(!monitor->timer());
    fixture.app().windows().showMainWindow();
    QTRY_COMPARE(activeTimers(monitor), 2);

    // After all the coming and going, the start-up timer is still the same object, still running
    // at 2000 ms.
    QVERIFY(startupTimer && startupTimer->isActive());
    QCOMPARE(startupTimer->interval(), 2000);
}

void MonitorScreensTest::performanceFigures_data()
{
    QTest::addColumn<QByteArray>("meminfo"); // empty: memory never read
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("memoryCaption");
    QTest::addColumn<QString>("memoryRing");
    // Each row holds the meminfo written before start, the pressure label and its colour, the
    // memory gauge caption, and the ring text. The colour is shared by pressureText and
    // pressureIcon.
    QTest::newRow("normal") << normalMemory << "Normal" << systemColor::green << "4 GB / 16 GB"
                            << "25%";
    QTest::newRow("medium") << mediumMemory << "Medium" << systemColor::orange << "12 GB / 16 GB"
                            << "75%";
    QTest::newRow("high") << highMemory << "High" << systemColor::red << "15 GB / 16 GB"
                          << "93%";
    // An empty /proc/meminfo yields zero totals on both sides of the caption, a 0% ring, and
    // Normal pressure in green.
    QTest::newRow("memory never read") << QByteArray() << "Normal" << systemColor::green << "Zero KB / Zero KB"
                                       << "0%";
}

void MonitorScreensTest::performanceFigures()
{
    QFETCH(QByteArray, meminfo);
    QFETCH(QString, pressure);
    QFETCH(QRgb, colour);
    QFETCH(QString, memoryCaption);
    QFETCH(QString, memoryRing);

    UiFixture fixture;
    // The files are written before start() so the first readings see them. Process 4242 gives the
    // process lists their single row.
    fixture.writeSystemFile("/proc/meminfo", meminfo);
    fixture.writeSystemFile("/proc/4242/stat", "4242 (image editor) S 1 1 1 0 -1 0 0 0 0 0 70 30 0 0 20 0 1 0 9\n");
    fixture.writeSystemFile("/proc/4242/statm", "90000 50000 100 10 0 500 0\n");
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    holdStill(fixture.app().state());
    // /proc/stat changes only after the start-up timer is stopped, so no timer tick can take the
    // later reading first. The screen's own first sample then measures the 100,000-tick step:
    // 12.345 %, captioned "12.3%" and ringed "12%".
    fixture.writeSystemFile("/proc/stat", laterCpuTicks);
    fixture.app().state().setSelectedModule(AppModule::performance);
    // The screen loads asynchronously. Once pressureText exists, the rest of the same screen is in
    // place.
    QTRY_VERIFY(findItem(main, "pressureText"));

    QCOMPARE(textOf(findItem(main, "pressureText")), pressure);
    QCOMPARE(colourOf(findItem(main, "pressureText")).rgba(), colour);
    QCOMPARE(colourOf(findItem(main, "pressureIcon")).rgba(), colour);
    QQuickItem *memoryGauge = findItem(main, "memoryGauge");
    QCOMPARE(textOf(findItem(memoryGauge, "caption")), memoryCaption);
    QCOMPARE(textOf(findItem(memoryGauge, "percentText")), memoryRing);
    QQuickItem *cpuGauge = findItem(main, "cpuGauge");
    QCOMPARE(textOf(findItem(cpuGauge, "caption")), "12.3%");
    QCOMPARE(textOf(findItem(cpuGauge, "percentText")), "12%");
    // The process, by its memory: no processor share before a second sample.
    QTRY_COMPARE(visibleItems(findItem(main, "memoryProcesses")->parentItem(), "processRow").size(), 1);
    QVERIFY(visibleItems(findItem(main, "cpuProcesses")->parentItem(), "processRow").isEmpty());
}

void MonitorScreensTest::performanceScreenshot_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QByteArray>("cpuTicks");
    QTest::addColumn<QByteArray>("meminfo");
    // The light and dark rows share the moderate load and medium memory, so only the theme differs
    // between their images.
    QTest::newRow("light") << false << laterCpuTicks << mediumMemory;
    QTest::newRow("dark") << true << laterCpuTicks << mediumMemory;
    // Every tick busy: the widest figure the rings show.
    QTest::newRow("busy-dark") << true << QByteArray("cpu  104000 100 1500 20000 300 0 100 0 0 0\n") << highMemory;
}

void MonitorScreensTest::performanceScreenshot()
{
    QFETCH(bool, dark);
    QFETCH(QByteArray, cpuTicks);
    QFETCH(QByteArray, meminfo);
    UiFixture fixture;
    fixture.writeSystemFile("/proc/meminfo", meminfo);
    // Dark mode comes from the stored preference, so it must be set before start() reads it.
    fixture.preferences().setBool("isDarkMode", dark);
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    holdStill(fixture.app().state());
    fixture.writeSystemFile("/proc/stat", cpuTicks);
    fixture.app().state().setSelectedModule(AppModule::performance);
    QTRY_VERIFY(moduleScreen(main));
    // Opacity and scale reaching 1 mark the end of the screen's entrance transition; a shot taken
    // earlier would catch it mid-fade.
    QTRY_VERIFY(moduleScreen(main)->opacity() == 1.0 && moduleScreen(main)->scale() == 1.0);
    // Let the rings ease to their values.
    QTest::qWait(700);
    // The data tag names the file, for example monitor-performance-busy-dark.
    saveScreenshot(main, "monitor-performance-" + QString::fromLatin1(QTest::currentDataTag()));
}

void MonitorScreensTest::panel_data()
{
    QTest::addColumn<QByteArray>("disk"); // tmpfs size of the home folder
    QTest::addColumn<qint64>("diskFilled"); // bytes written into it
    QTest::addColumn<QByteArray>("meminfo");
    QTest::addColumn<int>("battery"); // 0 none, 1 the fixture's, 2 worn
    QTest::addColumn<QString>("status");
    QTest::addColumn<QRgb>("statusColour");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("button");

    QTest::newRow("good") << QByteArray("64g") << qint64(0) << normalMemory << 1 << "Good" << systemColor::green
                          << "Your computer is healthy!"
                          << "Run Smart Care";
    // Same battery and 64 GB-class home as "good" in everything but memory and disk size: medium
    // memory and a 20g tmpfs make it Fair while the message stays the healthy one.
    QTest::newRow("fair") << QByteArray("20g") << qint64(0) << mediumMemory << 1 << "Fair" << systemColor::orange
                          << "Your computer is healthy!"
                          << "Run Smart Care";
    // Battery 0 selects the desktop fixture, so the battery card shows noBatteryText instead of a
    // figure.
    QTest::newRow("poor-memory") << QByteArray("64g") << qint64(0) << highMemory << 0 << "Poor" << systemColor::red
                                 << "Memory pressure is high."
                                 << "View Memory";
    QTest::newRow("poor-battery") << QByteArray("64g") << qint64(0) << normalMemory << 2 << "Poor" << systemColor::red
                                  << "Battery health is declining."
                                  << "Check Battery";
    // 8m is 8,388,608 bytes, so the 7,700,000-byte filler leaves it about 91.8 % full, past the 90
    // % that paints the bar red. The row also has high memory, yet the low-disk message is the one
    // shown.
    QTest::newRow("poor-disk") << QByteArray("8m") << qint64(7'700'000) << highMemory << 1 << "Poor" << systemColor::red
                               << "You are low on disk space."
                               << "Scan for Clutter";
}

// Each verdict on the panel's dark gradient, rendered and checked.
void MonitorScreensTest::panel()
{
    QFETCH(QByteArray, disk);
    QFETCH(qint64, diskFilled);
    QFETCH(QByteArray, meminfo);
    QFETCH(int, battery);
    QFETCH(QString, status);
    QFETCH(QRgb, statusColour);
    QFETCH(QString, message);
    QFETCH(QString, button);

    // The machine kind decides whether a battery exists at all. Row value 2 then overwrites BAT0
    // with the worn readings.
    UiFixture fixture(battery == 0 ? UiFixture::Machine::desktop : UiFixture::Machine::laptop);
    fixture.writeSystemFile("/proc/meminfo", meminfo);
    if (battery == 2)
        writeWornBattery(fixture);
    // The tmpfs goes over the home folder before start(), so the app's disk readings see its size
    // from the first one.
    const testing::ScopedMount home = testing::ScopedMount::tmpfs(fixture.home(), disk);
    if (!home.isMounted())
        QSKIP("mounting a tmpfs as the home folder needs privileges");
    if (diskFilled > 0)
        QVERIFY(testing::writeFile(fixture.home() + "/filler", QByteArray(diskFilled, 'x')));
    QVERIFY(fixture.start());
    // The fixture's processor since boot: 5,700 busy of 26,000 ticks.
    holdStill(fixture.app().state());
    QQuickWindow *panel = openPanel(fixture);
    QVERIFY(panel);

    QCOMPARE(textOf(findItem(panel, "healthStatusText")), "Computer Health: " + status);
    QCOMPARE(colourOf(findItem(panel, "statusDot")).rgba(), statusColour);
    QCOMPARE(textOf(findItem(panel, "recommendationText")), message);
    QCOMPARE(textOf(findItem(panel, "recommendationButton")), button);
    // 5,700 of 26,000 ticks is 21.9 %, shown as "21%". With the timer stopped, no second sample
    // replaces the since-boot load.
    QCOMPARE(textOf(findItem(panel, "cpuFigure")), "21%");
    QCOMPARE(findItem(panel, "noBatteryText")->isVisible(), battery == 0);
    QCOMPARE(findItem(panel, "batteryFigure")->isVisible(), battery != 0);
    if (battery == 2) {
        QCOMPARE(textOf(findItem(panel, "batteryFigure")), "18%");
        // The worn battery also paints the battery card's icon red.
        QCOMPARE(colourOf(findItem(findItem(panel, "batteryCard"), "cardIcon")).rgba(), systemColor::red);
    }
    // Over 90 % used paints the bar red, and it never runs past its track.
    QQuickItem *fill = findItem(panel, "diskBarFill");
    // Only the "poor-disk" row writes a filler, so it alone expects the red bar; every other row
    // expects blue.
    QCOMPARE(colourOf(fill).rgba(), diskFilled > 0 ? systemColor::red : systemColor::blue);
    QVERIFY(fill->width() <= fill->parentItem()->width());
    // The render is taken after all checks, so a failing row leaves no image.
    saveScreenshot(panel, "panel-" + QString::fromLatin1(QTest::currentDataTag()));
}

// The open panel follows each new sample and battery reading.
void MonitorScreensTest::panelFollowsLiveReadings()
{
    UiFixture fixture;
    fixture.writeSystemFile("/proc/meminfo", normalMemory);
    const testing::ScopedMount home = testing::ScopedMount::tmpfs(fixture.home(), "64g");
    if (!home.isMounted())
        QSKIP("mounting a tmpfs as the home folder needs privileges");
    QVERIFY(fixture.start());
    AppState &state = fixture.app().state();
    holdStill(state);
    QQuickWindow *panel = openPanel(fixture);
    QVERIFY(panel);
    QCOMPARE(textOf(findItem(panel, "healthStatusText")), "Computer Health: Good");

    fixture.writeSystemFile("/proc/meminfo", highMemory);
    // update() samples at once and the panel's bindings follow within the call, so these checks
    // need no QTRY.
    state.monitors()->performance()->update();
    QCOMPARE(textOf(findItem(panel, "healthStatusText")), "Computer Health: Poor");
    QCOMPARE(textOf(findItem(panel, "pressureText")), "High");
    // 93.75 % used shows as "93% used".
    QCOMPARE(textOf(findItem(panel, "memoryUsedText")), "93% used");
    QCOMPARE(textOf(findItem(panel, "recommendationText")), "Memory pressure is high.");

    fixture.writeSystemFile("/proc/meminfo", normalMemory);
    state.monitors()->performance()->update();
    // Memory goes back to normal first, so the worn battery is the only poor reading left.
    // refresh() rereads BAT0 and the recommendation turns to the battery.
    writeWornBattery(fixture);
    state.monitors()->battery()->refresh();
    QCOMPARE(textOf(findItem(panel, "recommendationText")), "Battery health is declining.");
    QCOMPARE(textOf(findItem(panel, "batteryFigure")), "18%");
    QCOMPARE(textOf(findItem(panel, "batteryStateText")), "Charging");
}

void MonitorScreensTest::panelButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<AppModule>("selectedBefore");
    QTest::addColumn<AppModule>("selectedAfter");
    QTest::addColumn<bool>("settings"); // the settings window opens, not the main one
    QTest::newRow("Clean Up") << "cleanUpButton" << AppModule::smartCare << AppModule::cleanup << false;
    QTest::newRow("Clean Up on Cleanup only raises")
        << "cleanUpButton" << AppModule::cleanup << AppModule::cleanup << false;
    QTest::newRow("View Memory") << "viewMemoryButton" << AppModule::smartCare << AppModule::performance << false;
    // The home tmpfs below yields the low-disk recommendation, so this button leads to My Clutter
    // whatever module was selected.
    QTest::newRow("recommendation") << "recommendationButton" << AppModule::protection << AppModule::myClutter << false;
    QTest::newRow("Open Nuvrel keeps the module")
        << "openNuvrelButton" << AppModule::applications << AppModule::applications << false;
    // Settings opens the settings window and leaves the module and the hidden main window as they
    // were.
    QTest::newRow("settings") << "panelSettingsButton" << AppModule::protection << AppModule::protection << true;
}

void MonitorScreensTest::panelButtons()
{
    QFETCH(QString, button);
    QFETCH(AppModule, selectedBefore);
    QFETCH(AppModule, selectedAfter);
    QFETCH(bool, settings);

    // The home folder here is no disk at all: the recommendation is the
    // low-disk one.
    UiFixture fixture;
    const testing::ScopedMount home = testing::ScopedMount::tmpfs(fixture.home());
    if (!home.isMounted())
        QSKIP("mounting a tmpfs as the home folder needs privileges");
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    // The module is chosen and the main window hidden before the panel opens, so each button's
    // effect is measured from a known state.
    state.setSelectedModule(selectedBefore);
    main->hide();
    QQuickWindow *panel = openPanel(fixture);
    QVERIFY(panel);
    // The spy starts after setup, so only the click's change counts. A button landing on the
    // already selected module emits nothing, which gives the 0 in those rows.
    QSignalSpy moduleChanges(&state, &AppState::selectedModuleChanged);

    click(findItem(panel, button));
    // Every button closes the panel, and the checks below wait for that first.
    QTRY_VERIFY(!panel->isVisible());
    QCOMPARE(state.selectedModule(), selectedAfter);
    QCOMPARE(moduleChanges.count(), selectedAfter == selectedBefore ? 0 : 1);
    QQuickWindow *settingsWindow = fixture.app().windows().settingsWindow();
    QCOMPARE(settingsWindow && settingsWindow->isVisible(), settings);
    // The main window comes back for every button except Settings.
    QCOMPARE(main->isVisible(), !settings);
}

// Offscreen there is no tray: the app runs without its icon, and the
// window's menu opens the panel.
void MonitorScreensTest::panelFromTheWindowMenu()
{
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    QVERIFY(!fixture.app().trayIcon());
    click(findItem(main, "menuButton"));
    QQuickItem *item = nullptr;
    // The assignment inside QTRY fetches the item again on each try. The menu item must be visible
    // and laid out with a height before a click can land on it.
    QTRY_VERIFY((item = findItem(main, "showPanelItem")) && item->isVisible() && item->height() > 0);
    // Waits for rendered frames before clicking, so the click hits the item where it was drawn.
    QVERIFY(waitForFrames(main));
    click(item);
    QQuickWindow *panel = fixture.app().windows().panelWindow();
    QTRY_VERIFY(panel && panel->isVisible());
    // The panel's menu bar view is laid out at its fixed 340-pixel width.
    QCOMPARE(findItem(panel, "menuBarView")->width(), 340.0);
}

// QTEST_MAIN creates the application and runs the private slots in declaration order, each _data
// slot feeding the test of the same name.
QTEST_MAIN(MonitorScreensTest)
#include "tst_monitor_screens.moc"
