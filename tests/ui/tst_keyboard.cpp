/*
 * Drives the main window, tray panel and settings window by keyboard alone and checks what
 * assistive technology sees. Each test starts a UiFixture, gives the window focus, sends key
 * clicks through QTest, then reads focus, item properties, app state or QAccessible interfaces.
 * Helpers in the anonymous namespace find a visible item by object name, press Tab until a target
 * has focus, and start the app with its main window active. Accessibility is switched on once in
 * initTestCase, before any test runs.
 */
#include "support/ScanFixture.h"
#include "support/UiFixture.h"

#include "WindowManager.h"

#include <QAccessible>
#include <QCoroTask>
#include <QQmlApplicationEngine>
#include <QQmlExpression>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Imports the statically linked NuvrelPlugin so its QML module can be found.
Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// The screens driven by keyboard alone: Tab reaches each main action, Space
// and Enter trigger it, Escape closes what a dialog opened; every action has
// a name for assistive technology.
class KeyboardTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mainActionByKeyboard_data();
    void mainActionByKeyboard();
    void sidebarByKeyboard();
    void tabsByKeyboard();
    void photoGridByKeyboard();
    void findingRowsByKeyboard_data();
    void findingRowsByKeyboard();
    void dialogTakesFocusAndEscapeCancels_data();
    void dialogTakesFocusAndEscapeCancels();
    void enterInAConfirmationCancels_data();
    void enterInAConfirmationCancels();
    void windowClosesOnEscape_data();
    void windowClosesOnEscape();
    void everyFocusableControlHasAName();
};

namespace {

// The visible item of that name below root, or null.
QQuickItem *visibleItem(QQuickItem *root, const QString &objectName)
{
    // A null root yields null rather than a crash.
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        // A hidden child is skipped along with everything below it, and the first match in
        // depth-first child order wins.
        if (!child->isVisible())
            continue;
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem *found = visibleItem(child, objectName))
            return found;
    }
    return nullptr;
}

// Presses Tab until target has the focus; false when a full round of the
// window's focus chain never reached it.
bool tabTo(QQuickWindow *window, QQuickItem *target, int limit = 120)
{
    // No key is sent if target already has focus; otherwise at most limit Tabs are pressed.
    for (int i = 0; i < limit && !target->hasActiveFocus(); ++i)
        QTest::keyClick(window, Qt::Key_Tab);
    return target->hasActiveFocus();
}

QQuickWindow *startFocused(UiFixture &fixture)
{
    // Null when the fixture cannot start or the window never becomes active, since key clicks go
    // to the active window.
    QQuickWindow *main = fixture.start();
    if (!main)
        return nullptr;
    main->requestActivate();
    return QTest::qWaitForWindowActive(main) ? main : nullptr;
}

} // namespace

void KeyboardTest::initTestCase()
{
    // As when a screen reader runs: the controls publish their names.
    QAccessible::setActive(true);
}

void KeyboardTest::mainActionByKeyboard_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("action");
    // Key values are stored as int; Key_Return and the keypad's Key_Enter are both covered.
    QTest::addColumn<int>("key");
    // Every scan button leaves its idle page once it has started its scan.
    QTest::newRow("Smart Care scan, Space") << int(AppModule::smartCare) << "scanButton" << int(Qt::Key_Space);
    QTest::newRow("Cleanup scan, Enter") << int(AppModule::cleanup) << "scanButton" << int(Qt::Key_Return);
    QTest::newRow("Protection scan, Space") << int(AppModule::protection) << "scanButton" << int(Qt::Key_Space);
    QTest::newRow("My Clutter scan, Enter") << int(AppModule::myClutter) << "scanButton" << int(Qt::Key_Enter);
    QTest::newRow("Applications load, Space")
        << int(AppModule::applications) << "loadApplications" << int(Qt::Key_Space);
}

void KeyboardTest::mainActionByKeyboard()
{
    QFETCH(int, module);
    QFETCH(QString, action);
    QFETCH(int, key);

    UiFixture fixture;
    QQuickWindow *main = startFocused(fixture);
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    // Returns null when the module screen cannot be shown.
    QQuickItem *screen = showModule(main, state, AppModule(module));
    QVERIFY(screen);
    QQuickItem *target = visibleItem(screen, action);
    QVERIFY(target);

    QVERIFY2(tabTo(main, target), "Tab never reaches the action");
    // A page may go altogether once its scan has started. An application
    // list of the empty fixture loads at once and shows its page again, so
    // the load itself is what tells.
    const QPointer<QQuickItem> pressed(target);
    QSignalSpy loads(state.applications(), &ApplicationsState::loadingChanged);
    QTest::keyClick(main, Qt::Key(key));
    // QTRY because the scan starts on the event loop after the key press.
    QTRY_VERIFY2(!pressed || !pressed->isVisible() || !loads.isEmpty(), "the key did not start the scan");
}

void KeyboardTest::sidebarByKeyboard()
{
    UiFixture fixture;
    QQuickWindow *main = startFocused(fixture);
    QVERIFY(main);
    AppState &state = fixture.app().state();
    // A fresh start selects Smart Care.
    QCOMPARE(state.selectedModuleIndex(), int(AppModule::smartCare));
    QQuickItem *list = findItem(main, "moduleList");
    QVERIFY(list);
    // The Performance row of the sidebar.
    QQuickItem *row = nullptr;
    // The sidebar's delegates may not exist yet, so the lambda searches the list's content item
    // again on each try until a row's module property is Performance.
    QTRY_VERIFY((row = [list] {
        for (QQuickItem *item : list->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (item->property("module").toInt() == int(AppModule::performance))
                return item;
        }
        return static_cast<QQuickItem *>(nullptr);
    }()));
    QVERIFY(tabTo(main, row));
    QTest::keyClick(main, Qt::Key_Return);
    QTRY_COMPARE(state.selectedModuleIndex(), int(AppModule::performance));
}

// The photo grid's keys follow the photos' places, whichever tile shows
// them: arrows and Tab move photo by photo, scrolling it into view; Space
// ticks the focused photo; Tab past the last photo leaves the grid.
void KeyboardTest::photoGridByKeyboard()
{
    // 203 photos whose sizes fall by one byte per index, so a largest-first order keeps p0 to p202
    // in index order.
    UiFixture fixture;
    QQuickWindow *main = startFocused(fixture);
    QVERIFY(main);
    AppState &state = fixture.app().state();
    QList<CleanableItem> photos;
    for (int i = 0; i < 203; ++i) {
        CleanableItem photo;
        photo.name = QStringLiteral("p%1.jpg").arg(i);
        photo.path = "/fixture/" + photo.name.toUtf8();
        photo.size = 90'000'000 - i;
        photo.category = Category::photo;
        photos.append(photo);
    }
    // Results are set directly, so no scan runs.
    state.clutter()->photos()->setScanState(ScanState::results({totalSize(photos), int(photos.size()), photos, {}}));
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    // Tab 1 is Photos, as tabsByKeyboard checks.
    screen->setProperty("selectedTab", 1);
    QQuickItem *grid = findItem(screen, "photoGrid");
    QVERIFY(grid);
    QVERIFY(waitForFrames(main));
    // The column count is read from the grid, so the index arithmetic below holds at any window
    // width.
    const int columns = grid->property("columns").toInt();
    const auto focused = [main] {
        const QQuickItem *item = main->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    // A tile counts as in view when its rectangle, mapped into grid coordinates, lies between 0
    // and the grid's height.
    const auto inView = [grid](const QQuickItem *tile) {
        const QRectF shown = grid->mapRectFromItem(tile, QRectF(0, 0, tile->width(), tile->height()));
        return shown.top() >= 0 && shown.bottom() <= grid->height();
    };

    findItem(screen, "photo-p0.jpg")->forceActiveFocus();
    QTest::keyClick(main, Qt::Key_Right);
    QCOMPARE(focused(), QString("photo-p1.jpg"));
    // Ten Downs from p1 move ten rows: with 5 columns that reaches p51.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(main, Qt::Key_Down);
    QCOMPARE(focused(), QStringLiteral("photo-p%1.jpg").arg(1 + 10 * columns));
    // contentY above 0 shows the grid scrolled to keep the focused photo in view.
    QVERIFY(grid->property("contentY").toDouble() > 0);
    QVERIFY(inView(main->activeFocusItem()));
    QTest::keyClick(main, Qt::Key_Up);
    // Up goes back one row to 1+9×columns, and Tab goes one photo further: with 5 columns, p46
    // then p47.
    QTest::keyClick(main, Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("photo-p%1.jpg").arg(2 + 9 * columns));
    // Backtab returns to 1+9×columns and Left goes to 9×columns, p45 with 5 columns.
    QTest::keyClick(main, Qt::Key_Backtab);
    QTest::keyClick(main, Qt::Key_Left);
    QCOMPARE(focused(), QStringLiteral("photo-p%1.jpg").arg(9 * columns));
    QVERIFY(inView(main->activeFocusItem()));
    QTest::keyClick(main, Qt::Key_Space);
    // The tick is read from the model, so the key changed the selection in the state.
    QTRY_VERIFY(state.clutter()->photos()->results()->items.at(9 * columns).isSelected);
    // The summary above the grid changed with the selection: the photo
    // keeps the keyboard focus.
    QVERIFY(waitForFrames(main));
    QCOMPARE(focused(), QStringLiteral("photo-p%1.jpg").arg(9 * columns));

    // From the last row, Down stays; Tab past the last photo leaves the grid.
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(main, Qt::Key_Down);
    // The photo the extra Downs ended on; one more Down must not move the focus.
    const QString last = focused();
    QTest::keyClick(main, Qt::Key_Down);
    QCOMPARE(focused(), last);
    QVERIFY(inView(main->activeFocusItem()));
    QVERIFY(last.startsWith("photo-p"));
    // mid(7) drops "photo-p" and chopped(4) drops ".jpg": "photo-p200.jpg" gives 200, and then two
    // Tabs reach p202.
    for (int i = last.mid(7).chopped(4).toInt(); i < 202; ++i)
        QTest::keyClick(main, Qt::Key_Tab);
    QCOMPARE(focused(), QString("photo-p202.jpg"));
    // One Tab past p202 must leave the grid.
    QTest::keyClick(main, Qt::Key_Tab);
    QVERIFY(!focused().startsWith("photo-"));
}

void KeyboardTest::tabsByKeyboard()
{
    UiFixture fixture;
    QQuickWindow *main = startFocused(fixture);
    QVERIFY(main);
    AppState &state = fixture.app().state();
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    QQuickItem *subtitle = findItem(screen, "moduleSubtitle");
    QVERIFY(subtitle);
    // The Large Files tab's subtitle, before any tab change.
    QCOMPARE(subtitle->property("text").toString(), QString("Find large files"));

    QQuickItem *photos = findItem(screen, "segment-Photos");
    QVERIFY(photos);
    QVERIFY(tabTo(main, photos));
    // Space on the focused segment selects Photos, tab 1; Return on Duplicates below selects tab
    // 2.
    QTest::keyClick(main, Qt::Key_Space);
    QCOMPARE(screen->property("selectedTab").toInt(), 1);
    // The header follows the tab.
    QCOMPARE(subtitle->property("text").toString(), QString("Browse all photos on your computer sorted by size."));
    QQuickItem *duplicates = findItem(screen, "segment-Duplicates");
    QVERIFY(tabTo(main, duplicates));
    QTest::keyClick(main, Qt::Key_Return);
    QCOMPARE(screen->property("selectedTab").toInt(), 2);
    QCOMPARE(subtitle->property("text").toString(),
             QString("Detect duplicate files of all types across your computer."));
}

void KeyboardTest::findingRowsByKeyboard_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("key");
    QTest::newRow("Smart Care, Space") << int(AppModule::smartCare) << int(Qt::Key_Space);
    QTest::newRow("Cleanup, Enter") << int(AppModule::cleanup) << int(Qt::Key_Return);
}

// A finding's row and its category's "Select All" are tick boxes reached by
// Tab and toggled by Space or Enter, with a name and state for assistive
// technology.
void KeyboardTest::findingRowsByKeyboard()
{
    QFETCH(int, module);
    QFETCH(int, key);
    UiFixture fixture;
    QQuickWindow *main = startFocused(fixture);
    QVERIFY(main);
    AppState &state = fixture.app().state();
    ScanResults results;
    // Browser and mail are cache, editor is logs, each 2,000,000 bytes, so the accessible
    // description shows "2 MB".
    for (const QString name : {"browser", "mail", "editor"}) {
        CleanableItem item;
        item.category = name == "editor" ? Category::logs : Category::cache;
        item.name = name;
        item.path = "/home/u/.cache/" + name.toUtf8();
        item.size = 2'000'000;
        results.items.append(item);
        results.totalSize += item.size;
    }
    results.itemCount = int(results.items.size());
    const bool smartCare = module == int(AppModule::smartCare);
    FindingList *findings = smartCare ? state.smartCare()->findings() : state.cleanup()->findings();
    findings->setScanState(ScanState::results(results));
    // Everything is unticked first, so the first key press makes the only tick.
    findings->setAllSelected(false);
    QQuickItem *screen = showModule(main, state, AppModule(module));
    QVERIFY(screen);
    // Names of the ticked findings, read from the model rather than the screen.
    const auto ticked = [findings] {
        QStringList names;
        for (const CleanableItem &item : findings->results()->items) {
            if (item.isSelected)
                names.append(item.name);
        }
        return names;
    };

    // The first visible finding row in tree order; which finding it is depends on the screen's
    // order, so its name is read from the row.
    QQuickItem *row = visibleItem(screen, "findingRow");
    QVERIFY(row);
    const QString name = row->property("name").toString();
    QVERIFY2(tabTo(main, row), "Tab never reaches a finding");
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::CheckBox);
    QCOMPARE(face->text(QAccessible::Name), name);
    QVERIFY2(face->text(QAccessible::Description).contains("2 MB"), qPrintable(face->text(QAccessible::Description)));
    QVERIFY(!face->state().checked);
    QTest::keyClick(main, Qt::Key(key));
    QTRY_COMPARE(ticked(), QStringList{name});
    QTRY_VERIFY(face->state().checked);
    // A second press of the same key unticks it.
    QTest::keyClick(main, Qt::Key(key));
    QTRY_COMPARE(ticked(), QStringList());

    // The first visible Select All in tree order, belonging to one of the two categories.
    QQuickItem *selectAll = visibleItem(screen, "selectAllText");
    QVERIFY(selectAll);
    QVERIFY2(tabTo(main, selectAll), "Tab never reaches Select All");
    QAccessibleInterface *all = QAccessible::queryAccessibleInterface(selectAll);
    QVERIFY(all);
    QCOMPARE(all->role(), QAccessible::CheckBox);
    QVERIFY2(all->text(QAccessible::Name).startsWith("Select All "), qPrintable(all->text(QAccessible::Name)));
    QTest::keyClick(main, Qt::Key(key));
    // One whole category, and only it.
    QTRY_VERIFY(!ticked().isEmpty());
    const QStringList category = ticked();
    // Which category is ticked depends on which Select All came first: cache gives browser and
    // mail, logs gives editor.
    QVERIFY(category == QStringList({"browser", "mail"}) || category == QStringList{"editor"});
    // The label flips once the whole category is ticked.
    QTRY_COMPARE(selectAll->property("text").toString(), QString("Deselect All"));
    QTest::keyClick(main, Qt::Key(key));
    QTRY_COMPARE(ticked(), QStringList());
}

void KeyboardTest::dialogTakesFocusAndEscapeCancels_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space opens it") << int(Qt::Key_Space);
    QTest::newRow("Enter opens it") << int(Qt::Key_Return);
}

void KeyboardTest::dialogTakesFocusAndEscapeCancels()
{
    QFETCH(int, key);
    UiFixture fixture;
    // A 3,000,000-byte cache file gives the scan something to offer for cleaning.
    QVERIFY(writeFile(fixture.home() + "/Library/Caches/app/data", 3'000'000));
    QQuickWindow *main = startFocused(fixture);
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    // Blocks until the scan has finished, so the full clean button has results to act on.
    QCoro::waitFor(state.smartCare()->runScan());
    QQuickItem *screen = showModule(main, state, AppModule::smartCare);
    QVERIFY(screen);
    QQuickItem *fullClean = findItem(screen, "fullCleanButton");
    QVERIFY(fullClean);

    QVERIFY(tabTo(main, fullClean));
    QTest::keyClick(main, Qt::Key(key));
    QTRY_VERIFY(screen->property("showConfirmation").toBool());
    // The focus is inside the alert, on its safe button.
    QTRY_VERIFY(main->activeFocusItem() && main->activeFocusItem()->objectName() == "cancelButton");
    QTest::keyClick(main, Qt::Key_Escape);
    QTRY_VERIFY(!screen->property("showConfirmation").toBool());
    // Nothing was cleaned.
    QVERIFY(QFile::exists(QFile::decodeName(fixture.home() + "/Library/Caches/app/data")));
}

void KeyboardTest::enterInAConfirmationCancels_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("button");
    QTest::newRow("Smart Care") << int(AppModule::smartCare) << "fullCleanButton";
    QTest::newRow("Cleanup") << int(AppModule::cleanup) << "cleanButton";
    QTest::newRow("My Clutter") << int(AppModule::myClutter) << "largeFilesMoveToTrash";
}

// Opened by the mouse, with the keyboard's focus wherever it was, a
// confirmation answers Enter with Cancel: nothing is removed.
void KeyboardTest::enterInAConfirmationCancels()
{
    QFETCH(int, module);
    QFETCH(QString, button);
    UiFixture fixture;
    // A cache file and a 60,000,000-byte film give all three modules findings to confirm.
    const QByteArray cache = fixture.home() + "/Library/Caches/app/data";
    const QByteArray film = fixture.home() + "/Movies/film.mkv";
    QVERIFY(writeFile(cache, 3'000'000));
    QVERIFY(writeFile(film, 60'000'000));
    QQuickWindow *main = startFocused(fixture);
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    if (module == int(AppModule::smartCare)) {
        QCoro::waitFor(state.smartCare()->runScan());
    } else if (module == int(AppModule::cleanup)) {
        QCoro::waitFor(state.cleanup()->runScan());
        // The Cleanup and My Clutter results are all ticked before their buttons are clicked.
        state.cleanup()->findings()->setAllSelected(true);
    } else {
        QCoro::waitFor(state.clutter()->scanLargeFiles());
        state.clutter()->largeFiles()->setAllSelected(true);
    }
    QQuickItem *screen = showModule(main, state, AppModule(module));
    QVERIFY(screen);
    QVERIFY(waitForFrames(main));
    // Searched from the window's whole content item rather than the screen.
    QQuickItem *target = visibleItem(main->contentItem(), button);
    QVERIFY(target);
    // A mouse click, so the keyboard focus was never moved onto the button by Tab.
    click(target);
    QTRY_VERIFY(visibleItem(main->contentItem(), "confirmButton"));
    QTRY_VERIFY(main->activeFocusItem() && main->activeFocusItem()->objectName() == "cancelButton");
    // Return goes to the focused Cancel button.
    QTest::keyClick(main, Qt::Key_Return);
    QTRY_VERIFY(!visibleItem(main->contentItem(), "confirmButton"));
    // No cleaning began, and both files remain.
    QVERIFY(!state.cleaning()->isActive());
    QVERIFY(QFile::exists(QFile::decodeName(cache)));
    QVERIFY(QFile::exists(QFile::decodeName(film)));
}

void KeyboardTest::windowClosesOnEscape_data()
{
    QTest::addColumn<bool>("settings");
    // The panel, as a menu does; the settings window, as a dialog does.
    QTest::newRow("panel") << false;
    QTest::newRow("settings") << true;
}

void KeyboardTest::windowClosesOnEscape()
{
    QFETCH(bool, settings);
    UiFixture fixture;
    QVERIFY(fixture.start());
    WindowManager &windows = fixture.app().windows();
    // Only one of the two windows is opened in each row.
    settings ? windows.openSettings() : windows.showPanel();
    QQuickWindow *window = settings ? windows.settingsWindow() : windows.panelWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Activated so that key clicks reach this window.
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (settings) {
        // A focused control that has no use for Escape passes it on.
        QQuickItem *tab = findItem(window, "notificationsTab");
        QVERIFY(tab);
        // A control with focus that does not handle Escape must pass it on to the window.
        tab->forceActiveFocus(Qt::TabFocusReason);
    }
    QTest::keyClick(window, Qt::Key_Escape);
    // QTRY because the window may hide after the key event has been handled.
    QTRY_VERIFY(!window->isVisible());
}

void KeyboardTest::everyFocusableControlHasAName()
{
    UiFixture fixture;
    QVERIFY(writeFile(fixture.home() + "/Library/Caches/app/data", 3'000'000));
    QQuickWindow *main = startFocused(fixture);
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    // A finished scan gives the Smart Care screen its results controls in the focus chain.
    QCoro::waitFor(state.smartCare()->runScan());
    for (AppModule module : {AppModule::smartCare, AppModule::cleanup, AppModule::protection, AppModule::performance,
                             AppModule::applications, AppModule::myClutter}) {
        QVERIFY(showModule(main, state, module));
        // One round of the focus chain: every stop names itself.
        QSet<QQuickItem *> seen;
        // At most 150 Tabs; the round ends when nothing has focus or focus returns to an item
        // already seen.
        for (int i = 0; i < 150; ++i) {
            QTest::keyClick(main, Qt::Key_Tab);
            QQuickItem *focused = main->activeFocusItem();
            if (!focused || seen.contains(focused))
                break;
            seen.insert(focused);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focused);
            // The failure message names the object, its class and the module number.
            QVERIFY2(face && !face->text(QAccessible::Name).isEmpty(),
                     qPrintable(QStringLiteral("%1 (%2) on module %3 has no accessible name")
                                    .arg(focused->objectName(), focused->metaObject()->className())
                                    .arg(int(module))));
        }
        // More than three stops, so a chain that loops straight back cannot pass.
        QVERIFY2(seen.size() > 3, "the focus chain is nearly empty");
    }
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
