#include "WindowManager.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"
#include "support/Screenshots.h"
#include "support/SystemRootFixture.h"
#include "support/UiFixture.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QCoroTask>
#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// Renders every window as a user sees it, light and dark, into
// build/screenshots, and fails on a blank render.
class ScreenshotTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mainWindow_data();
    void mainWindow();
    void settingsWindow_data();
    void settingsWindow();
    void components_data();
    void components();
    void protection_data();
    void protection();
    void recentlyRemoved_data();
    void recentlyRemoved();
};

namespace {

void addAppearances(const QString &subject, int value)
{
    QTest::addRow("%s-light", qPrintable(subject)) << subject + "-light" << value << false;
    QTest::addRow("%s-dark", qPrintable(subject)) << subject + "-dark" << value << true;
}

// Junk of every safety level and a large file not opened for years, so the
// results show several groups, badges and the "Unused 30+ days" tag.
bool fillScanFixture(const QByteArray &home, const QByteArray &systemRoot)
{
    const QByteArray film = home + "/Movies/holiday.mkv";
    const bool written = writeFile(home + "/Library/Caches/com.example.browser/data", 48'000'000)
        && writeFile(home + "/Library/Caches/com.example.mail/data", 6'500'000)
        && writeFile(home + "/Library/Logs/example/run.log", 3'200'000)
        && writeFile(systemRoot + "/tmp/scratch.bin", 12'000'000)
        && writeFile(home + "/Library/Developer/Xcode/DerivedData/App/build", 420'000'000)
        && writeFile(home + "/Downloads/installer.iso", 2'300'000'000) && writeFile(film, 850'000'000);
    const timespec longAgo[2] = {{946'684'800, 0}, {946'684'800, 0}};
    // The fresh temporary file may go, and the film's mount keeps access
    // dates.
    return written && ::utimensat(AT_FDCWD, film.constData(), longAgo, 0) == 0
        && cleanTemporaryFilesAtAnyAge(systemRoot)
        && testing::writeFile(systemRoot + "/proc/self/mountinfo", mountinfoLine(film, "rw,relatime"));
}

} // namespace

void ScreenshotTest::initTestCase()
{
    QVERIFY(QDir().mkpath(screenshotFolder()));
}

namespace {
constexpr int scanningOffset = 100;
constexpr int resultsOffset = 200;
} // namespace

void ScreenshotTest::mainWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("dark");
    const QStringList names{"smart-care", "cleanup", "protection", "performance", "applications", "my-clutter"};
    for (int module = 0; module < names.size(); ++module)
        addAppearances("main-" + names.at(module), module);
    // The busy indicators: a Cleanup scan and the application list running.
    addAppearances("main-busy", -1);
    // Smart Care and Cleanup scanning, and with results from a fixture home.
    addAppearances("main-smart-care-scanning", scanningOffset + int(AppModule::smartCare));
    addAppearances("main-cleanup-scanning", scanningOffset + int(AppModule::cleanup));
    addAppearances("main-smart-care-results", resultsOffset + int(AppModule::smartCare));
    addAppearances("main-cleanup-results", resultsOffset + int(AppModule::cleanup));
}

void ScreenshotTest::mainWindow()
{
    QFETCH(QString, name);
    QFETCH(int, module);
    QFETCH(bool, dark);
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    if (module < 0) {
        state.cleanup()->setScanState(ScanState::scanning(0.4));
        state.applications()->setLoading(true);
        module = int(AppModule::applications);
    } else if (module >= resultsOffset) {
        module -= resultsOffset;
        QVERIFY(fillScanFixture(fixture.home(), fixture.systemRoot()));
        state.setPaceScale(0);
        if (module == int(AppModule::smartCare))
            QCoro::waitFor(state.smartCare()->runScan());
        else
            QCoro::waitFor(state.cleanup()->runScan());
    } else if (module >= scanningOffset) {
        module -= scanningOffset;
        if (module == int(AppModule::smartCare))
            state.smartCare()->setScanState(ScanState::scanning(0.45));
        else
            state.cleanup()->setScanState(ScanState::scanning(0.45));
    }
    state.setSelectedModuleIndex(module);
    // Let the screen's entrance transition finish.
    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    QVERIFY(screen);
    QTRY_VERIFY(screen->opacity() == 1.0 && screen->scale() == 1.0);
    saveScreenshot(main, name);
}

void ScreenshotTest::settingsWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("dark");
    addAppearances("settings-general", 0);
    addAppearances("settings-notifications", 1);
    addAppearances("settings-exclusions", 2);
}

void ScreenshotTest::settingsWindow()
{
    QFETCH(QString, name);
    QFETCH(int, tab);
    QFETCH(bool, dark);
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    fixture.preferences().setStringList(
        "exclusions_paths", {"/home/u/Projects", "/home/u/.cache/JetBrains", "file:///home/u/Music/%FFmix"});
    fixture.preferences().setStringList("protection_ignoredPaths", {"/home/u/.config/autostart/sync.desktop"});
    QVERIFY(fixture.start());
    fixture.app().windows().openSettings();
    QQuickWindow *settings = fixture.app().windows().settingsWindow();
    QVERIFY(settings && QTest::qWaitForWindowExposed(settings));
    const QStringList tabs{"generalTab", "notificationsTab", "exclusionsTab"};
    click(findItem(settings, tabs.at(tab)));
    saveScreenshot(settings, name);
}

void ScreenshotTest::components_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unused");
    QTest::addColumn<bool>("dark");
    addAppearances("components", 0);
}

// Every shared component and status widget with sample values, including
// the battery widgets a desktop machine never shows.
void ScreenshotTest::components()
{
    QFETCH(QString, name);
    QFETCH(bool, dark);
    UiFixture fixture;
    fixture.makeApp().state().setIsDarkMode(dark);
    QQmlComponent component(&fixture.app().engine());
    component.setData(R"(
import QtQuick
import QtQuick.Layouts
import Nuvrel
Window {
    width: 760; height: 560; visible: true
    color: Theme.windowBackground
    GridLayout {
        anchors.fill: parent; anchors.margins: 24
        columns: 3; columnSpacing: 32; rowSpacing: 24
        ModuleHeader { module: 0; Layout.columnSpan: 2 }
        GradientButton { title: "Scan"; icon: "play.fill"; gradientStart: Modules.gradientStart(0); gradientEnd: Modules.gradientEnd(0) }
        ProgressRing { progress: 0.42; gradientStart: Modules.gradientStart(3); gradientEnd: Modules.gradientEnd(3); size: 150; lineWidth: 12; label: "Scanning..." }
        ColumnLayout {
            spacing: 8
            SafetyBadge { level: 0 } SafetyBadge { level: 1 } SafetyBadge { level: 2 } SafetyBadge { level: 2; compact: true }
        }
        ColumnLayout {
            Layout.preferredWidth: 220
            StorageBar { Layout.fillWidth: true; used: 400000000000; total: 500000000000; barHeight: 24; showLabels: true }
            StorageBar { Layout.fillWidth: true; used: 475000000000; total: 500000000000; barHeight: 24; showLabels: true }
        }
        StorageWidget { Layout.preferredWidth: 200; totalDiskSpace: 500000000000; freeDiskSpace: 125000000000 }
        BatteryChargeWidget { Layout.preferredWidth: 200; batteryLevel: 76; batteryIsCharging: true }
        BatteryHealthWidget { Layout.preferredWidth: 200; batteryCycleCount: 312; batteryMaxCycles: 1000; batteryCurrentMaxCapacity: 4550; batteryDesignCapacity: 5000; batteryHealthPercent: 91; batteryHealthRating: 0 }
        RamWidget { Layout.preferredWidth: 200; memoryUsage: 72.5; memoryUsed: 12455405158; memoryTotal: 17179869184 }
        BatteryChargeWidget { Layout.preferredWidth: 200; batteryLevel: 18; batteryIsCharging: false }
        BatteryHealthWidget { Layout.preferredWidth: 200; batteryCycleCount: 1130; batteryMaxCycles: 1000; batteryCurrentMaxCapacity: 3300; batteryDesignCapacity: 5000; batteryHealthPercent: 66; batteryHealthRating: 3 }
    }
}
)",
                      QUrl("components.qml"));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    saveScreenshot(window, name);
}

void ScreenshotTest::protection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("dark");
    const QStringList views{"idle", "scanning", "findings", "all-clear", "no-issues", "confirm", "ignored"};
    for (int view = 0; view < views.size(); ++view)
        addAppearances("protection-" + views.at(view), view);
}

// The Protection screen in each of its states, from fixed findings.
void ScreenshotTest::protection()
{
    QFETCH(QString, name);
    QFETCH(int, view);
    QFETCH(bool, dark);
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    fixture.preferences().setStringList("protection_ignoredPaths",
                                        {"/home/u/Downloads/old-tool.sh", "/var/lib/clamav/daily.cvd"});
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();

    const auto finding = [](Category category, SafetyLevel level, const QByteArray &path, const QString &name,
                            const QString &detail, bool ticked = false) {
        CleanableItem item;
        item.category = category;
        item.safetyLevel = level;
        item.path = path;
        item.name = name;
        item.detail = detail;
        item.isSelected = ticked;
        return item;
    };
    const CleanableItem definitions = finding(Category::xprotect, SafetyLevel::safe, "/var/lib/clamav/daily.cvd",
                                              "ClamAV Definitions", "Version 5287 \u2014 Last updated Mar 5, 2026");
    QList<CleanableItem> items;
    if (view == 2 || view == 5 || view == 6) {
        items = {
            finding(Category::launchAgent, SafetyLevel::caution, "/home/u/Library/LaunchAgents/com.example.sync.plist",
                    "com.example.sync",
                    "Binary does not exist, Binary in temp location \u2014 "
                    "/home/u/Library/LaunchAgents/com.example.sync.plist",
                    true),
            finding(Category::quarantine, SafetyLevel::caution, "/home/u/Downloads/installer.sh", "installer.sh",
                    "No download mark \u2014 nothing checks programs before they run", true),
            finding(Category::launchAgent, SafetyLevel::moderate,
                    "/home/u/Library/LaunchAgents/org.example.helper.plist", "org.example.helper",
                    "Unknown vendor \u2014 /home/u/Library/LaunchAgents/org.example.helper.plist"),
            finding(Category::browserExtension, SafetyLevel::moderate, "/home/u/.mozilla/ext/ublock@example.xpi",
                    "ublock@example.xpi", "Firefox extension"),
            finding(Category::xprotect, SafetyLevel::moderate, "/var/lib/clamav/daily.cvd", "ClamAV Definitions",
                    "Version 27213 \u2014 Last updated Jan 5, 2026 (59 days ago)"),
        };
    } else if (view == 3) {
        items = {definitions};
    }
    ScanResults results;
    results.items = items;
    results.itemCount = int(items.size());
    if (view == 1)
        state.protection()->setScanProgress(0.42);
    else if (view >= 2)
        state.protection()->setScanState(ScanState::results(results));
    state.setSelectedModuleIndex(int(AppModule::protection));

    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    QVERIFY(screen);
    QTRY_VERIFY(screen->opacity() == 1.0 && screen->scale() == 1.0);
    if (view == 5)
        screen->setProperty("showRemovalConfirmation", true);
    if (view == 6)
        screen->setProperty("showIgnoredItems", true);
    // Let the page's own fade-in finish.
    QTest::qWait(400);
    saveScreenshot(main, name);
}

void ScreenshotTest::recentlyRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unused");
    QTest::addColumn<bool>("dark");
    addAppearances("recently-removed", 0);
}

// The Recently Removed sheet after a clean that sent junk to the Trash and
// a move whose item was then emptied from the Trash.
void ScreenshotTest::recentlyRemoved()
{
    QFETCH(QString, name);
    QFETCH(bool, dark);
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    fixture.preferences().setBool("general_moveJunkToTrash", true);
    QVERIFY(writeFile(fixture.home() + "/.cache/browser/data", 48'000'000));
    QVERIFY(writeFile(fixture.home() + "/.cache/mail/data", 6'500'000));
    QVERIFY(writeFile(fixture.home() + "/Downloads/installer.iso", 120'000'000));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    QCoro::waitFor(state.clutter()->scanLargeFiles());
    state.clutter()->largeFiles()->setAllSelected(true);
    state.clutter()->trashSelectedLargeFiles();
    const QByteArray trash = fixture.home() + "/.local/share/Trash";
    QVERIFY(::unlink((trash + "/files/installer.iso").constData()) == 0);
    QCoro::waitFor(state.cleanup()->runScan());
    QCoro::waitFor(state.cleanup()->clean());

    QObject *sheet = main->findChild<QObject *>("recentlyRemovedSheet");
    QVERIFY(sheet);
    QMetaObject::invokeMethod(sheet, "open");
    QTRY_VERIFY(sheet->property("opened").toBool());
    saveScreenshot(main, name);
}

QTEST_MAIN(ScreenshotTest)
#include "tst_screenshots.moc"
