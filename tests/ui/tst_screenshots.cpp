/*
 * Builds the app in each visual state and saves a render of it with saveScreenshot. Renders come
 * in light and dark, and for the main window at both the default and the minimum size. Each _data
 * slot encodes the state as an int column beside the row name, dark flag and, where used, size.
 * The test decodes it and either sets scan states directly or runs real scans over files written
 * into the fixture home. It then selects the module, waits out the entrance transition and shoots.
 * Layout checks walk the item tree with pastTheEdges, and visibleTexts reads row texts in their
 * on-screen order.
 */
#include "WindowManager.h"
#include "platform/DateText.h"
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

// Links the statically built QML module, as the app's screens need it.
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
    void helpPopoversStayInside_data();
    void helpPopoversStayInside();
    void settingsWindow_data();
    void settingsWindow();
    void components_data();
    void components();
    void protection_data();
    void protection();
    void recentlyRemoved_data();
    void recentlyRemoved();
    void duplicateReferences_data();
    void duplicateReferences();
};

namespace {

// Adds two rows, "<subject>-light" and "<subject>-dark", each with the value and the dark flag.
// The row name doubles as the screenshot's file name.
void addAppearances(const QString &subject, int value)
{
    QTest::addRow("%s-light", qPrintable(subject)) << subject + "-light" << value << false;
    QTest::addRow("%s-dark", qPrintable(subject)) << subject + "-dark" << value << true;
}

// The main window's default size and its minimum.
const QSize defaultSize(1000, 650);
// Must stay in step with the "-760x520" suffix written out in addSizesAndAppearances.
const QSize minimumSize(760, 520);

// A row at each size; the name of the minimum size ends in "-760x520".
void addSizesAndAppearances(const QString &subject, int value)
{
    // Adds four rows per subject, default size first. Example: "main-cleanup" gives
    // main-cleanup-light, main-cleanup-dark, main-cleanup-760x520-light and
    // main-cleanup-760x520-dark.
    for (const QSize &size : {defaultSize, minimumSize}) {
        const QString name = size == defaultSize ? subject : subject + "-760x520";
        for (const bool dark : {false, true}) {
            const QString row = name + (dark ? "-dark" : "-light");
            QTest::addRow("%s", qPrintable(row)) << row << value << dark << size;
        }
    }
}

// Visible items that neither fit, nor wrap, nor scroll: past the window's
// right edge or the right edge of the list that clips them (nothing scrolls
// sideways), or past the bottom edge with no list to scroll them. Each as
// "objectName or type: right × bottom".
QStringList pastTheEdges(QQuickItem *item, qreal rightEdge, qreal bottomEdge, bool clipped = false)
{
    QStringList found;
    // An invisible or fully transparent item is skipped along with its whole subtree, so hidden
    // pages and faded sheets are never reported.
    if (!item->isVisible() || item->opacity() == 0)
        return found;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Zero-width items are not reported, though their children still are. The 1-pixel slack lets a
    // right edge at 1000.8 pass in a 1000-wide window while 1001.5 is reported. Bottom overflow
    // counts only outside clipping ancestors, since a clipped list scrolls vertically.
    if (rect.width() > 0 && (rect.right() > rightEdge + 1 || (!clipped && rect.bottom() > bottomEdge + 1))) {
        const QString name = item->objectName().isEmpty() ? item->metaObject()->className() : item->objectName();
        found << QStringLiteral("%1: %2 × %3").arg(name).arg(rect.right()).arg(rect.bottom());
    }
    // A clipping item narrows the right limit of its descendants to its own right edge, so a row
    // wider than its list fails even when it still lies inside the window.
    if (item->clip())
        rightEdge = std::min(rightEdge, rect.right());
    for (QQuickItem *child : item->childItems())
        found << pastTheEdges(child, rightEdge, bottomEdge, clipped || item->clip());
    return found;
}

// Files in deep folders with long names, for the My Clutter tabs.
QList<CleanableItem> clutterFiles(int count, CleanableItem::Category category, const QString &suffix)
{
    // Example of the sizes: item 0 is 2.4 GB and item 1 is 2.25 GB, and for 12 files the last is
    // 750 MB, so sizes fall in list order. Only the second file starts selected, and the detail
    // alternates between Documents and Downloads.
    QList<CleanableItem> items;
    for (int i = 0; i < count; ++i) {
        CleanableItem item;
        item.category = category;
        item.name = QStringLiteral("Quarterly report of the northern region %1.%2").arg(i).arg(suffix);
        item.path =
            QStringLiteral("/home/u/Documents/Archive/2024/Projects/Client %1/%2").arg(i).arg(item.name).toUtf8();
        // The qint64 cast keeps i × 150,000,000 in 64-bit arithmetic.
        item.size = 2'400'000'000 - qint64(i) * 150'000'000;
        item.detail = i % 2 ? "Downloads" : "Documents";
        item.isSelected = i == 1;
        items.append(item);
    }
    return items;
}

ScanResults resultsOf(const QList<CleanableItem> &items)
{
    ScanResults results;
    results.items = items;
    // The item count and total size are derived from the list, so they always match the items
    // shown.
    results.itemCount = int(items.size());
    for (const CleanableItem &item : items)
        results.totalSize += item.size;
    return results;
}

QList<DuplicateGroup> duplicateGroups()
{
    const QList<CleanableItem> files = clutterFiles(6, CleanableItem::Category::largeFile, "pdf");
    QList<DuplicateGroup> groups;
    // Pairs files 0–1, 2–3 and 4–5 into three exact-match groups; the i + 1 bound would drop a
    // final unpaired file.
    for (int i = 0; i + 1 < files.size(); i += 2) {
        DuplicateGroup group{QStringLiteral("hash:%1").arg(i), {files[i], files[i + 1]}, DuplicateMatchType::exact};
        // The second copy takes the first one's size, so both members agree before keepLargest
        // marks which to keep.
        group.items[1].size = group.items[0].size;
        selectByRules(group, KeepRules::keepLargest(), {});
        groups.append(group);
    }
    return groups;
}

// Junk of every safety level and a large file not opened for years, so the
// results show several groups, badges and the "Unused 30+ days" tag.
bool fillScanFixture(const QByteArray &home, const QByteArray &systemRoot)
{
    const QByteArray film = home + "/Movies/holiday.mkv";
    // The && chain stops at the first failed write and returns false. The installer and the film
    // are the large files; the rest are caches, logs, a temporary file and build output.
    const bool written = writeFile(home + "/Library/Caches/com.example.browser/data", 48'000'000)
        && writeFile(home + "/Library/Caches/com.example.mail/data", 6'500'000)
        && writeFile(home + "/Library/Logs/example/run.log", 3'200'000)
        && writeFile(systemRoot + "/tmp/scratch.bin", 12'000'000)
        && writeFile(home + "/Library/Developer/Xcode/DerivedData/App/build", 420'000'000)
        && writeFile(home + "/Downloads/installer.iso", 2'300'000'000) && writeFile(film, 850'000'000);
    // utimensat takes the access time first and the modification time second, and both get the
    // same old value. Flags of 0 follow a symlink at the path.
    const timespec longAgo[2] = {{946'684'800, 0}, {946'684'800, 0}};
    // The fresh temporary file may go, and the film's mount keeps access
    // dates.
    return written && ::utimensat(AT_FDCWD, film.constData(), longAgo, 0) == 0
        && cleanTemporaryFilesAtAnyAge(systemRoot)
        && testing::writeFile(systemRoot + "/proc/self/mountinfo", mountinfoLine(film, "rw,relatime"));
}

// The texts of the visible items named objectName below root, in the
// order they are laid out from the top.
QStringList visibleTexts(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending{root};
    // Depth-first walk over an explicit stack. A skipped item's children are never pushed.
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        // A folded section header stays visible but shows nothing.
        if (!item->isVisible() || item->opacity() == 0)
            continue;
        if (item->objectName() == objectName)
            found << item;
        pending += item->childItems();
    }
    // Sorted by each item's top edge in root's coordinates, since the walk follows the tree rather
    // than the layout. std::sort is not stable, so items at the same height come in no fixed
    // order.
    std::sort(found.begin(), found.end(), [root](QQuickItem *a, QQuickItem *b) {
        return a->mapToItem(root, QPointF()).y() < b->mapToItem(root, QPointF()).y();
    });
    QStringList texts;
    for (QQuickItem *item : found)
        texts << item->property("text").toString();
    return texts;
}

} // namespace

void ScreenshotTest::initTestCase()
{
    // mkpath also succeeds when the folder already exists.
    QVERIFY(QDir().mkpath(screenshotFolder()));
}

namespace {
// Row values encode the screen state. Values 0–5 are a module index and -1 is the busy view. Add
// 100 to a module for a running scan or 200 for finished results; 300 plus a tab picks a My
// Clutter tab, and 400–402 are the Smart Care views below.
constexpr int scanningOffset = 100;
constexpr int resultsOffset = 200;
constexpr int clutterOffset = 300;
// Smart Care after a clean (its outcome), with a hand-picked selection, and
// with the keyboard focus on its primary button.
constexpr int cleanedView = 400;
constexpr int pickedView = 401;
constexpr int focusView = 402;
} // namespace

void ScreenshotTest::mainWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");
    // The position in this list is the module index later passed to setSelectedModuleIndex.
    const QStringList names{"smart-care", "cleanup", "protection", "performance", "applications", "my-clutter"};
    for (int module = 0; module < names.size(); ++module)
        addSizesAndAppearances("main-" + names.at(module), module);
    // The busy indicators: a Cleanup scan and the application list running.
    addSizesAndAppearances("main-busy", -1);
    // Smart Care and Cleanup scanning, and with results from a fixture home.
    addSizesAndAppearances("main-smart-care-scanning", scanningOffset + int(AppModule::smartCare));
    addSizesAndAppearances("main-cleanup-scanning", scanningOffset + int(AppModule::cleanup));
    addSizesAndAppearances("main-smart-care-results", resultsOffset + int(AppModule::smartCare));
    addSizesAndAppearances("main-cleanup-results", resultsOffset + int(AppModule::cleanup));
    addSizesAndAppearances("main-smart-care-cleaned", cleanedView);
    addSizesAndAppearances("main-smart-care-picked", pickedView);
    addSizesAndAppearances("main-smart-care-focus", focusView);
    // My Clutter's tabs with long names in deep folders.
    const QStringList tabs{"large-files", "photos", "duplicates"};
    for (int tab = 0; tab < tabs.size(); ++tab)
        addSizesAndAppearances("main-my-clutter-" + tabs.at(tab) + "-results", clutterOffset + tab);
}

// At the default size and at the minimum, nothing reaches past the window's
// edges unless a scrolling list clips it.
void ScreenshotTest::mainWindow()
{
    QFETCH(QString, name);
    QFETCH(int, module);
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    main->resize(size);
    AppState &state = fixture.app().state();
    // view keeps the row's code because module is overwritten with the decoded module index below.
    const int view = module;
    int clutterTab = -1;
    // The branches test the highest range first, because each >= test also matches every higher
    // code. Reordering them would misread, for example, 401 as a My Clutter tab.
    if (module < 0) {
        // The busy view shows a Cleanup scan at 40 % and the application list loading, with
        // Applications selected.
        state.cleanup()->setScanState(ScanState::scanning(0.4));
        state.applications()->setLoading(true);
        module = int(AppModule::applications);
    } else if (module >= cleanedView) {
        QVERIFY(fillScanFixture(fixture.home(), fixture.systemRoot()));
        // The pace scale is set before any awaited scan. QCoro::waitFor runs the event loop until
        // the coroutine finishes, so the results are complete before the shot.
        state.setPaceScale(0);
        QCoro::waitFor(state.smartCare()->runScan());
        module = int(AppModule::smartCare);
        if (view == cleanedView) {
            // The cleaned view selects the protected items and waits for the clean to finish, so
            // the screen shows its outcome.
            state.smartCare()->selectProtectedCleanItems();
            QCoro::waitFor(state.smartCare()->clean());
        }
    } else if (module >= clutterOffset) {
        // Example: 302 gives tab 2, duplicates. All three tabs receive results, so whichever tab
        // is chosen has rows.
        clutterTab = module - clutterOffset;
        module = int(AppModule::myClutter);
        state.clutter()->largeFiles()->setScanState(
            ScanState::results(resultsOf(clutterFiles(12, Category::largeFile, "mkv"))));
        state.clutter()->photos()->setScanState(
            ScanState::results(resultsOf(clutterFiles(12, Category::photo, "jpg"))));
        state.clutter()->duplicates()->setScanState(DuplicateScanState::results(duplicateGroups()));
    } else if (module >= resultsOffset) {
        // Example: resultsOffset plus the Cleanup index decodes back to Cleanup by subtracting
        // 200.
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
    if (clutterTab >= 0)
        screen->setProperty("selectedTab", clutterTab);
    QTRY_VERIFY(screen->opacity() == 1.0 && screen->scale() == 1.0);
    // Waits until the window reports the requested size, since the edge check uses that size and
    // not the window's current one.
    QTRY_COMPARE(main->size(), size);
    if (view == pickedView) {
        // For the picked view, switch to individual selection, then tick at most the first two
        // findings by their ids without braces. Fewer findings simply tick fewer.
        click(findItem(main, "selectIndividuallyButton"));
        FindingList *findings = state.smartCare()->findings();
        const QList<CleanableItem> items = findings->results()->items;
        for (qsizetype i = 0; i < std::min<qsizetype>(2, items.size()); ++i)
            findings->setSelected(items[i].id.toString(QUuid::WithoutBraces), true);
    } else if (view == focusView) {
        // The window must be active for key events to move focus. Up to 120 Tab presses walk the
        // focus chain until the primary button holds focus, or the check below fails.
        main->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QQuickItem *primary = findItem(main, "fullCleanButton");
        QVERIFY(primary);
        for (int i = 0; i < 120 && !primary->hasActiveFocus(); ++i)
            QTest::keyClick(main, Qt::Key_Tab);
        QVERIFY(primary->hasActiveFocus());
    }
    // The shot is saved before the edge check, so a failing row still leaves its image.
    saveScreenshot(main, name);
    const QStringList past = pastTheEdges(main->contentItem(), size.width(), size.height());
    QVERIFY2(past.isEmpty(), qPrintable(past.join(", ")));
    // Every module stays in the sidebar's view.
    QQuickItem *modules = findItem(main, "moduleList");
    // The list's content is at most its height plus 1 px, so every module row fits without
    // scrolling.
    QVERIFY(modules->property("contentHeight").toReal() <= modules->height() + 1);
}

void ScreenshotTest::helpPopoversStayInside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unused");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");
    addSizesAndAppearances("sidebar-help", 0);
}

// Each help mark of the sidebar, hovered: its popover lies inside the window,
// the lowest one (RAM) above its mark. The shot shows the RAM help.
void ScreenshotTest::helpPopoversStayInside()
{
    QFETCH(QString, name);
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    main->resize(size);
    QTRY_COMPARE(main->size(), size);
    QVERIFY(waitForFrames(main));
    // Each of the four status widgets in turn. Each popover is closed before the next one is
    // hovered.
    for (const QString widget : {"storageWidget", "batteryChargeWidget", "batteryHealthWidget", "ramWidget"}) {
        QQuickItem *mark = findItem(findItem(main, widget), "infoTooltip");
        QVERIFY2(mark, qPrintable(widget));
        QObject *popover = mark->findChild<QObject *>("infoPopover");
        QVERIFY(popover);
        // Where the window is low, the user scrolls the status to the mark.
        QQuickItem *area = findItem(main, "statusFooterArea");
        QVERIFY(area);
        const auto *content = area->property("contentItem").value<QQuickItem *>();
        // scrollable turns negative when the content fits. std::max keeps clamp's upper bound at
        // least 0, since clamp needs low ≤ high. Example: a mark 300 px down with 120 px
        // scrollable gives contentY 120.
        const qreal scrollable = area->property("contentHeight").toReal() - area->height();
        area->setProperty("contentY",
                          std::clamp(mark->mapToItem(content, QPointF(0, 0)).y() - 20, 0.0, std::max(0.0, scrollable)));
        QVERIFY(waitForFrames(main));
        // Hovers the mark's centre in scene coordinates, which the pointer event uses.
        const QPoint centre = mark->mapToScene(QPointF(mark->width() / 2, mark->height() / 2)).toPoint();
        QTest::mouseMove(main, centre);
        QTRY_VERIFY(popover->property("opened").toBool());
        auto *text = popover->property("contentItem").value<QQuickItem *>();
        QVERIFY(text);
        const QRectF shown = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        // The popover's content rectangle, mapped to the scene, must lie wholly within the window.
        // The failure message gives the widget and the rectangle.
        QVERIFY2(QRectF(QPointF(0, 0), main->size()).contains(shown),
                 qPrintable(QStringLiteral("%1: %2,%3 %4×%5")
                                .arg(widget)
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())));
        if (widget == "ramWidget")
            saveScreenshot(main, name);
        // Moving the pointer to a corner away from every mark closes the popover. It is awaited so
        // two popovers never overlap.
        QTest::mouseMove(main, QPoint(size.width() - 10, size.height() - 10));
        QTRY_VERIFY(!popover->property("visible").toBool());
    }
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
    // Settings lives in its own window, which is exposed before a tab is clicked.
    fixture.app().windows().openSettings();
    QQuickWindow *settings = fixture.app().windows().settingsWindow();
    QVERIFY(settings && QTest::qWaitForWindowExposed(settings));
    const QStringList tabs{"generalTab", "notificationsTab", "exclusionsTab"};
    // The row's tab index picks the tab button's object name.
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
    // Dark mode is set on the app's appearance before the inline component is created in the same
    // engine.
    fixture.makeApp().state().appearance()->setIsDark(dark);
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
    // unique_ptr owns the created window until the test ends. A null result reports the
    // component's errors.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    // qobject_cast gives null when the root object is not a QQuickWindow, which fails the check
    // below.
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    saveScreenshot(window, name);
}

void ScreenshotTest::protection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");
    const QStringList views{"idle",           "scanning",        "findings", "all-clear",
                            "no-issues",      "confirm",         "ignored",  "since-last-review",
                            "new-or-changed", "nothing-changed", "export",   "exported"};
    // Each row's view index is its position in this list.
    for (int view = 0; view < views.size(); ++view)
        addSizesAndAppearances("protection-" + views.at(view), view);
}

// The Protection screen in each of its states, from fixed findings.
void ScreenshotTest::protection()
{
    QFETCH(QString, name);
    QFETCH(int, view);
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    fixture.preferences().setStringList("protection_ignoredPaths",
                                        {"/home/u/Downloads/old-tool.sh", "/var/lib/clamav/daily.cvd"});
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    main->resize(size);
    AppState &state = fixture.app().state();

    // Builds one finding, unticked unless asked.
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
    // The single safe entry that the all-clear view shows on its own.
    const CleanableItem definitions = finding(Category::xprotect, SafetyLevel::safe, "/var/lib/clamav/daily.cvd",
                                              "ClamAV Definitions", "Version 5287 \u2014 Last updated Mar 5, 2026");
    QList<CleanableItem> items;
    // Findings for view 2 and views 5 to 11. Views 0, 1 and 4 keep an empty list, so the no-issues
    // view shows results with no items.
    if (view == 2 || view >= 5) {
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
    // These views read items 0, 2 and 3, which exist because views 7 to 9 fall in the filled range
    // above.
    if (view >= 7 && view <= 9) {
        // The sync agent's program changed and the extension is new since
        // the last review; one entry of that review is gone.
        const auto entry = [](const QByteArray &path, const QString &name, const QByteArray &sha256) {
            ReviewedEntry reviewed;
            reviewed.path = path;
            reviewed.name = name;
            reviewed.program = QStringLiteral("/opt/example/bin/tool");
            reviewed.sha256 = sha256;
            return reviewed;
        };
        // Between the review and now, the sync agent's sha256 differs ("aa", then "bb") and the
        // helper's matches. The extension is absent from the review, and the old updater appears
        // only in it.
        const ReviewedEntry helper = entry(items.at(2).path, items.at(2).name, "11");
        const ReviewedEntry sync = entry(items.at(0).path, items.at(0).name, "aa");
        const ReviewedEntry extension = entry(items.at(3).path, items.at(3).name, "");
        const ReviewBaseline baseline{
            QDateTime(QDate(2026, 3, 5), QTime(9, 30)),
            {sync, helper, entry("/etc/xdg/autostart/old-updater.desktop", "Old Updater", "22")}};
        // The last view: the same entries as that review, less the one gone.
        state.protection()->setComparison(
            view == 9
                ? ReviewComparison(ReviewBaseline{baseline.completed, {sync, helper, extension}},
                                   {sync, helper, extension})
                : ReviewComparison(baseline, {entry(items.at(0).path, items.at(0).name, "bb"), helper, extension}));
    }
    // View 0 sets no scan state and shows the idle screen. View 1 sets only a progress.
    if (view == 1)
        state.protection()->setScanProgress(0.42);
    else if (view >= 2)
        state.protection()->setScanState(ScanState::results(results));
    state.setSelectedModuleIndex(int(AppModule::protection));

    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    QVERIFY(screen);
    QTRY_VERIFY(screen->opacity() == 1.0 && screen->scale() == 1.0);
    // These two views flip QML properties once the screen has settled.
    if (view == 5)
        screen->setProperty("showRemovalConfirmation", true);
    if (view == 6)
        screen->setProperty("showIgnoredItems", true);
    // The expected text goes through the app's own date formatting, so it matches the marks
    // whatever the locale.
    const QString since = mediumDateText(QDate(2026, 3, 5));
    if (view == 7 || view == 8) {
        // In layout order, the sync agent's row sits above the extension's row.
        QTRY_COMPARE(visibleTexts(main->contentItem(), "changeMark"),
                     (QStringList{"Changed since " + since, "New since " + since}));
        // The old updater exists only in the review, so the removed section shows.
        QVERIFY(findItem(main, "removedHeading")->isVisible());
    }
    if (view == 8 || view == 9) {
        click(findItem(main, "segment-New or Changed"));
        QTRY_VERIFY(screen->property("showChangedOnly").toBool());
    }
    if (view == 8) {
        // Only the marked rows and their sections are left, each section
        // counting what it still shows.
        QTRY_COMPARE(visibleTexts(main->contentItem(), "findingName"),
                     (QStringList{"com.example.sync", "ublock@example.xpi"}));
        // Each section counts 1. The helper shares the sync agent's section but is unchanged, so
        // that section counts only the sync agent.
        QCOMPARE(visibleTexts(main->contentItem(), "sectionCount"), (QStringList{"1", "1"}));
        QVERIFY(!findItem(main, "nothingChangedNote")->isVisible());
    }
    if (view == 9) {
        QTRY_COMPARE(visibleTexts(main->contentItem(), "findingName"), QStringList());
        QTRY_COMPARE(visibleTexts(main->contentItem(), "nothingChangedNote"),
                     QStringList{"Nothing new or changed since " + since});
    }
    // The save dialog opens in the Documents folder, which must exist first.
    if (view == 10) {
        // The save dialog, in the Documents folder.
        QVERIFY(QDir().mkpath(QFile::decodeName(fixture.home() + "/Documents")));
        // invokeMethod returns false when the screen has no such method, which fails the check.
        QVERIFY(QMetaObject::invokeMethod(screen, "openExport"));
    }
    if (view == 11) {
        const QString report = QFile::decodeName(fixture.home() + "/Nuvrel-System-Review-Report.txt");
        // The report path is handed over as a QUrl wrapped in a QVariant.
        QVERIFY(QMetaObject::invokeMethod(screen, "exportTo", Q_ARG(QVariant, QUrl::fromLocalFile(report))));
    }
    // Let the page's own fade-in finish, and a sheet's opening on a busy
    // machine: the check waits for what settles, not for what stays past an edge.
    QTest::qWait(400);
    QTRY_COMPARE(main->size(), size);
    QStringList past;
    // The assignment is evaluated again on each try, so past holds the last list for the failure
    // message.
    QTRY_VERIFY2((past = pastTheEdges(main->contentItem(), size.width(), size.height())).isEmpty(),
                 qPrintable(past.join(", ")));
    // Here the shot comes after the edge check, so a failing row leaves no image.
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
    // With this preference on, cleaning sends junk to the Trash instead of deleting it.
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
    // Scanning large files, selecting all and trashing them moves the installer into the Trash.
    state.clutter()->trashSelectedLargeFiles();
    const QByteArray trash = fixture.home() + "/.local/share/Trash";
    // Removing the trashed copy makes that move's item one emptied from the Trash.
    QVERIFY(::unlink((trash + "/files/installer.iso").constData()) == 0);
    // A Cleanup scan and clean then send the cached data to the Trash, which supplies the sheet's
    // other entries.
    QCoro::waitFor(state.cleanup()->runScan());
    QCoro::waitFor(state.cleanup()->clean());

    QObject *sheet = main->findChild<QObject *>("recentlyRemovedSheet");
    QVERIFY(sheet);
    // The sheet opens through its QML method, and the test waits for its opened property.
    QMetaObject::invokeMethod(sheet, "open");
    QTRY_VERIFY(sheet->property("opened").toBool());
    saveScreenshot(main, name);
}

void ScreenshotTest::duplicateReferences_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");
    addSizesAndAppearances("duplicates-by-rules", 0);
    addSizesAndAppearances("duplicates-reference-folders", 1);
}

// The duplicates after "Select by Rules" with a reference folder (its copy
// badged "Reference"), and the Reference Folders sheet with its rules, at
// the default size and at the minimum, nothing past the window's edges.
void ScreenshotTest::duplicateReferences()
{
    QFETCH(QString, name);
    QFETCH(int, sheet);
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    // Repeated single-byte fills make the copies identical. The photo has three copies, the report
    // two, and both notes lie inside the reference folder.
    const QByteArray photo(2'400'000, 'p');
    const QByteArray report(860'000, 'r');
    QVERIFY(testing::writeFile(fixture.home() + "/Pictures/Archive/2019/holiday_2.jpg", photo));
    QVERIFY(testing::writeFile(fixture.home() + "/Pictures/holiday_2.jpg", photo));
    QVERIFY(testing::writeFile(fixture.home() + "/Downloads/holiday_2 (1).jpg", photo));
    QVERIFY(testing::writeFile(fixture.home() + "/Documents/report.pdf", report));
    QVERIFY(testing::writeFile(fixture.home() + "/Documents/old/report copy.pdf", report));
    QVERIFY(testing::writeFile(fixture.home() + "/Pictures/Archive/notes.txt", "archived twice"));
    QVERIFY(testing::writeFile(fixture.home() + "/Pictures/Archive/2019/notes.txt", "archived twice"));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    main->resize(size);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    DuplicatesState &duplicates = *state.clutter()->duplicates();
    duplicates.rules()->addReferenceFolder(fixture.home() + "/Pictures/Archive");
    // The keep rules apply in order: the copy without a copy marker first, then the newest.
    duplicates.rules()->setKeepRules({int(KeepRule::withoutCopyMarker), int(KeepRule::newest)});
    QCoro::waitFor(duplicates.scan());
    // The rules are applied only after the scan has finished.
    duplicates.selectByRules();
    state.setSelectedModuleIndex(int(AppModule::myClutter));
    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    QVERIFY(screen);
    // Tab 2 is the duplicates tab, as in mainWindow_data's tab order.
    screen->setProperty("selectedTab", 2);
    QTRY_VERIFY(screen->opacity() == 1.0 && screen->scale() == 1.0);
    // Only the second row opens the Reference Folders sheet over the list.
    if (sheet) {
        QObject *dialog = main->findChild<QObject *>("referenceFoldersSheet");
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
    }
    // Lets the sheet's opening and the page's fade-in settle before the size and edge checks.
    QTest::qWait(400);
    QTRY_COMPARE(main->size(), size);
    // The shot comes before the edge check, as in mainWindow.
    saveScreenshot(main, name);
    const QStringList past = pastTheEdges(main->contentItem(), size.width(), size.height());
    QVERIFY2(past.isEmpty(), qPrintable(past.join(", ")));
}

// Runs every private slot in declaration order, each _data slot feeding the test of the same name.
QTEST_MAIN(ScreenshotTest)
#include "tst_screenshots.moc"
