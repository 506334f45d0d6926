#include "support/UiFixture.h"

#include "WindowManager.h"

#include <QAccessible>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// What assistive technology reads from the real windows: buttons that say
// which row they act on, and tabs that say which one is selected.
class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowButtonsNameTheirRow();
    void selectedTabsAreTold_data();
    void selectedTabsAreTold();
    void popupsAreNamed();
    void helpAndPickersSayWhatTheyAre();
    void rowMenuFromTheKeyboard_data();
    void rowMenuFromTheKeyboard();
};

namespace {

CleanableItem entry(const QString &name, Category category = Category::cache)
{
    CleanableItem item;
    item.category = category;
    item.safetyLevel = SafetyLevel::moderate;
    item.name = name;
    item.path = "/fixture/" + name.toUtf8();
    item.size = 5'000'000;
    return item;
}

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

// The accessible names of the visible items of that object name, sorted.
QStringList accessibleNames(QQuickItem *root, const QString &objectName)
{
    QStringList names;
    for (QQuickItem *item : visibleItems(root, objectName))
        names.append(accessibleName(item));
    names.sort();
    return names;
}

} // namespace

void AccessibilityTest::initTestCase()
{
    // As when a screen reader runs: the controls publish what they are.
    QAccessible::setActive(true);
}

// A list read aloud is not a run of "More, More, More": each row's menu
// button names the application or finding it acts on.
void AccessibilityTest::rowButtonsNameTheirRow()
{
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();

    state.applications()->setList({entry("Calculator"), entry("Firefox ESR")});
    state.applications()->setLoading(false);
    QQuickItem *screen = showModule(main, state, AppModule::applications);
    QVERIFY(screen);
    QTRY_COMPARE(accessibleNames(screen, "applicationMenuButton"),
                 (QStringList{"More actions for Calculator", "More actions for Firefox ESR"}));

    ScanResults results;
    results.items = {entry("com.example.sync", Category::launchAgent),
                     entry("ublock@example.xpi", Category::browserExtension)};
    results.itemCount = int(results.items.size());
    state.protection()->setScanState(ScanState::results(results));
    screen = showModule(main, state, AppModule::protection);
    QVERIFY(screen);
    QTRY_COMPARE(accessibleNames(screen, "findingMenuButton"),
                 (QStringList{"Actions for com.example.sync", "Actions for ublock@example.xpi"}));
}

void AccessibilityTest::selectedTabsAreTold_data()
{
    QTest::addColumn<bool>("settings");
    QTest::newRow("sidebar modules") << false;
    QTest::newRow("settings tabs") << true;
}

// The sidebar's modules and the settings' tabs are page tabs, one of them
// checked; choosing another moves the check.
void AccessibilityTest::selectedTabsAreTold()
{
    QFETCH(bool, settings);
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    QQuickWindow *window = main;
    QList<QQuickItem *> tabs;
    if (settings) {
        fixture.app().windows().openSettings();
        window = fixture.app().windows().settingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const char *name : {"generalTab", "notificationsTab", "exclusionsTab"})
            tabs.append(findItem(window, name));
    } else {
        QQuickItem *list = findItem(main, "moduleList");
        QVERIFY(list);
        QTRY_VERIFY(list->property("count").toInt() == 6);
        const auto rows = [list] {
            QList<QQuickItem *> found;
            for (QQuickItem *item : list->property("contentItem").value<QQuickItem *>()->childItems()) {
                if (item->property("module").isValid())
                    found.append(item);
            }
            return found;
        };
        QTRY_COMPARE(rows().size(), 6);
        tabs = rows();
    }
    QVERIFY(!tabs.contains(nullptr));
    const auto checkedNames = [&tabs] {
        QStringList names;
        for (QQuickItem *tab : tabs) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tab);
            if (face && face->state().checked)
                names.append(face->text(QAccessible::Name));
        }
        return names;
    };
    for (QQuickItem *tab : tabs) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tab);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::PageTab);
        QVERIFY2(face->state().checkable, qPrintable(face->text(QAccessible::Name)));
    }
    QCOMPARE(checkedNames(), QStringList{settings ? "General" : "Smart Care"});

    click(tabs.last());
    const QString last = accessibleName(tabs.last());
    QTRY_COMPARE(checkedNames(), QStringList{last});
}

// The nearest item at or above item with that accessible role, or null.
QAccessibleInterface *enclosing(QQuickItem *item, QAccessible::Role role)
{
    for (; item; item = item->parentItem()) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
        if (face && face->role() == role)
            return face;
    }
    return nullptr;
}

// A row's menu is named after its row, and a confirmation after its title,
// so that opening either tells where the focus went.
void AccessibilityTest::popupsAreNamed()
{
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.applications()->setList({entry("Calculator")});
    QQuickItem *screen = showModule(main, state, AppModule::applications);
    QVERIFY(screen);
    QTRY_COMPARE(visibleItems(screen, "applicationMenuButton").size(), 1);
    click(visibleItems(screen, "applicationMenuButton").first());
    QTRY_COMPARE(visibleItems(main->contentItem(), "openMenuItem").size(), 1);
    QAccessibleInterface *menu = enclosing(visibleItems(main->contentItem(), "openMenuItem").first(),
                                           QAccessible::PopupMenu);
    QVERIFY(menu);
    QCOMPARE(menu->text(QAccessible::Name), QString("Actions for Calculator"));
    QTest::keyClick(main, Qt::Key_Escape);

    ScanResults results;
    results.items = {entry("com.example.sync", Category::launchAgent)};
    results.itemCount = int(results.items.size());
    state.protection()->setScanState(ScanState::results(results));
    screen = showModule(main, state, AppModule::protection);
    QVERIFY(screen);
    screen->setProperty("showRemovalConfirmation", true);
    QQuickItem *cancel = nullptr;
    QTRY_VERIFY((cancel = visibleItems(main->contentItem(), "cancelButton").value(0)));
    QAccessibleInterface *alert = enclosing(cancel, QAccessible::AlertMessage);
    QAccessibleInterface *dialog = enclosing(cancel, QAccessible::Dialog);
    QVERIFY(alert && dialog);
    QVERIFY(!alert->text(QAccessible::Name).isEmpty());
    QCOMPARE(dialog->text(QAccessible::Name), alert->text(QAccessible::Name));
}

// A help mark is a button with its help as description, not a dialog; a
// picker is named by what it chooses, its value aside.
void AccessibilityTest::helpAndPickersSayWhatTheyAre()
{
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    QQuickItem *help = findItem(main, "infoTooltip");
    QVERIFY(help);
    QAccessibleInterface *helpFace = QAccessible::queryAccessibleInterface(help);
    QVERIFY(helpFace);
    QCOMPARE(helpFace->role(), QAccessible::Button);
    QCOMPARE(helpFace->text(QAccessible::Name), QString("Help"));
    QCOMPARE(helpFace->text(QAccessible::Description), help->property("text").toString());

    fixture.app().windows().openSettings();
    QQuickWindow *settings = fixture.app().windows().settingsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    click(findItem(settings, "notificationsTab"));
    QQuickItem *picker = nullptr;
    QTRY_VERIFY((picker = findItem(settings, "trashSizeLimit")));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(picker);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::ComboBox);
    QCOMPARE(face->text(QAccessible::Name), QString("Notify if Trash size exceeds"));
}

void AccessibilityTest::rowMenuFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// The context-menu keys open a focused row's menu; after its action the
// focus is back on the row rather than nowhere.
void AccessibilityTest::rowMenuFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    main->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(main));
    AppState &state = fixture.app().state();
    ScanResults results;
    results.items = {entry("browser")};
    results.itemCount = 1;
    state.cleanup()->findings()->setScanState(ScanState::results(results));
    QQuickItem *screen = showModule(main, state, AppModule::cleanup);
    QVERIFY(screen);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = visibleItems(screen, "findingRow").value(0)));
    row->forceActiveFocus(Qt::TabFocusReason);

    QTest::keyClick(main, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(visibleItems(main->contentItem(), "revealMenuItem").size(), 1);
    // Its first action, "Reveal", taken by the keyboard too.
    QTest::keyClick(main, Qt::Key_Down);
    QTest::keyClick(main, Qt::Key_Return);
    QTRY_COMPARE(fixture.desktop().revealed(), QList<QByteArray>{"/fixture/browser"});
    QTRY_VERIFY(visibleItems(main->contentItem(), "revealMenuItem").isEmpty());
    QTRY_VERIFY(row->hasActiveFocus());
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
