/*
 * Qt Quick tests that start the application on fixture systems and check what its windows show on
 * Linux. Each test builds its own UiFixture, drives AppState (module selection, scans, application
 * loads, notification clicks) and then inspects the QML tree, either by objectName through
 * findItem or as flat "Type.property: text" lines gathered from every string property below a
 * root. Those lines are searched for words of other platforms with one shared pattern. The
 * screenshot tests run once light and once dark and save an image at the end. The icon theme
 * installed in initTestCase is shared by every test that follows.
 */
#include "app/model/PlatformWords.h"
#include "scanners/ApplicationKind.h"
#include "support/DebianFixture.h"
#include "support/FileFixture.h"
#include "support/Screenshots.h"
#include "support/UiFixture.h"
#include "WindowManager.h"

#include <QCoroTask>
#include <QIcon>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QtTest>

using namespace nuvrel;
using namespace nuvrel::test;

namespace {

const QRegularExpression &foreignWord()
{
    // Built once on first use, from all foreign words joined as alternatives. The word boundary
    // sits only in front, so a foreign word also matches when it begins a longer word.
    static const QRegularExpression pattern(QStringLiteral("\\b(%1)").arg(PlatformWords::foreignWords().join('|')));
    return pattern;
}

// Every text property of every object below root, menus and popups that are
// not open included, as "Type.property: text".
// root and everything below it, as objects (menus, popups, models' items)
// and as items (what a Loader or a Repeater shows).
void collect(QObject *object, QSet<QObject *> &seen)
{
    // The seen set stops a second visit, because an object can be reached both as a QObject child
    // and as a visual child item.
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    for (QObject *child : object->children())
        collect(child, seen);
    // An item's visual children need not be its QObject children, so both trees are walked to
    // reach everything that is shown.
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            collect(child, seen);
    }
}

QStringList textsBelow(QObject *root)
{
    QStringList texts;
    QSet<QObject *> objects;
    collect(root, objects);
    // The set's iteration order is unspecified, so the lines come out in no fixed order; callers
    // only test emptiness, membership or the size of a filter.
    for (QObject *object : std::as_const(objects)) {
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Only QString properties are read, and objectName is skipped because it names an item
            // rather than showing text. For example, a Text showing "Scan" yields
            // "QQuickText.text: Scan".
            if (property.typeId() != QMetaType::QString || property.name() == QByteArrayView("objectName"))
                continue;
            const QString value = property.read(object).toString();
            if (!value.isEmpty())
                texts << QStringLiteral("%1.%2: %3").arg(meta->className(), property.name(), value);
        }
    }
    return texts;
}

QStringList foreignTexts(QObject *root)
{
    // Keeps every line in which the foreign-word pattern matches anywhere.
    return textsBelow(root).filter(foreignWord());
}

// The main window on Protection after a review of the fixture's system.
QQuickWindow *showReview(UiFixture &fixture)
{
    // Returns null when the window could not be started, so each caller must QVERIFY the result.
    QQuickWindow *main = fixture.start();
    if (!main)
        return nullptr;
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    // Blocks until the scan coroutine has finished, so the review is complete before Protection is
    // selected.
    QCoro::waitFor(state.protection()->scan());
    state.setSelectedModuleIndex(int(AppModule::protection));
    return main;
}

// Turns one subject into two rows, so "protection-no-malware-scanner" gives
// "protection-no-malware-scanner-light" with dark false and "protection-no-malware-scanner-dark"
// with dark true; the name is used for the screenshot.
void addAppearances(const QString &subject)
{
    QTest::addRow("%s-light", qPrintable(subject)) << subject + "-light" << false;
    QTest::addRow("%s-dark", qPrintable(subject)) << subject + "-dark" << true;
}

} // namespace

// What a Linux user sees: no texts of another system on any screen, the
// applications of Debian packages with their icons, only the switches that
// act, and a click on a notification that opens the screen it is about.
class LinuxDesktopScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyScreenSpeaksLinux();
    void cleanProtectionReviewReadsAllClear_data();
    void cleanProtectionReviewReadsAllClear();
    void informationRowsAreNoFindings();
    void hungApplicationSwitchIsNotShown();
    void notificationClickOpensItsScreen_data();
    void notificationClickOpensItsScreen();
    void packagedApplicationsShowTheirIcons_data();
    void packagedApplicationsShowTheirIcons();
    void packageRemovalExplainsWhatToInstall_data();
    void packageRemovalExplainsWhatToInstall();

private:
    // Holds the test's icon theme and stays alive as long as the test object, so the search path
    // set in initTestCase stays valid for every test.
    QTemporaryDir m_icons;
};

void LinuxDesktopScreensTest::initTestCase()
{
    // Runs once before all tests; the screenshot folder must exist before any test saves an image.
    QVERIFY(QDir().mkpath(screenshotFolder()));
    // An icon theme of the test's own, so that rows find their icons here.
    QVERIFY(m_icons.isValid());
    // Installs only the icon named org.example.editor; an application naming any other icon finds
    // nothing in this theme.
    QVERIFY(testing::installThemeIcon(QFile::encodeName(m_icons.path()), QStringLiteral("org.example.editor")));
    // Replaces the search paths, so icons come from this directory alone.
    QIcon::setThemeSearchPaths({m_icons.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
}

void LinuxDesktopScreensTest::everyScreenSpeaksLinux()
{
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    for (const AppModule module : allAppModules()) {
        state.setSelectedModuleIndex(int(module));
        QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
        QVERIFY(screen);
        // Waiting for full opacity lets the screen's transition finish before its texts are read.
        QTRY_VERIFY(screen->opacity() == 1.0);
        const QStringList foreign = foreignTexts(main->contentItem());
        QVERIFY2(foreign.isEmpty(), qPrintable(rawValue(module) + ": " + foreign.join('\n')));
    }

    fixture.app().windows().showPanel();
    QQuickWindow *panel = fixture.app().windows().panelWindow();
    QVERIFY(panel && QTest::qWaitForWindowExposed(panel));
    QVERIFY2(foreignTexts(panel->contentItem()).isEmpty(), qPrintable(foreignTexts(panel->contentItem()).join('\n')));
    // Exactly one shown text must end in the health label with one of three values; the leading ":
    // " and the trailing $ anchor the match to the whole value after the Type.property prefix.
    QVERIFY2(textsBelow(panel->contentItem()).filter(QRegularExpression(": Computer Health: (Good|Fair|Poor)$")).size()
                 == 1,
             qPrintable(textsBelow(panel->contentItem()).filter("Health").join('\n')));

    fixture.app().windows().openSettings();
    QQuickWindow *settings = fixture.app().windows().settingsWindow();
    QVERIFY(settings && QTest::qWaitForWindowExposed(settings));
    // Each tab is clicked before its texts are read, because the tabs show different content.
    for (const char *tab : {"generalTab", "notificationsTab"}) {
        click(findItem(settings, tab));
        QVERIFY2(foreignTexts(settings->contentItem()).isEmpty(),
                 qPrintable(foreignTexts(settings->contentItem()).join('\n')));
    }
}

void LinuxDesktopScreensTest::cleanProtectionReviewReadsAllClear_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    addAppearances("protection-no-malware-scanner");
}

void LinuxDesktopScreensTest::cleanProtectionReviewReadsAllClear()
{
    // A clean fixture system without ClamAV: the review's one row says so,
    // and nothing counts as an issue.
    QFETCH(QString, name);
    QFETCH(bool, dark);
    UiFixture fixture;
    // Dark mode has to be set in the preferences before showReview starts the window.
    fixture.preferences().setBool("isDarkMode", dark);
    QQuickWindow *main = showReview(fixture);
    QVERIFY(main);
    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    QVERIFY(screen);
    QTRY_VERIFY(screen->opacity() == 1.0);
    // QTRY retries because the review's results reach the summary title asynchronously.
    QTRY_COMPARE(findItem(main, "summaryTitle")->property("text").toString(), QStringLiteral("All Clear"));
    const QStringList texts = textsBelow(main->contentItem());
    QVERIFY2(
        texts.contains("QQuickText.text: No malware scanner installed: install clamav to keep definitions current"),
        qPrintable(texts.filter("malware").join('\n')));
    QVERIFY2(foreignTexts(main->contentItem()).isEmpty(), qPrintable(foreignTexts(main->contentItem()).join('\n')));
    // Without a software updater there is nothing to check for updates with.
    QVERIFY(texts.filter("Check for Updates").isEmpty());
    // The row is information: no "Safe to Remove" beside it.
    QVERIFY(visibleItems(main->contentItem(), "safetyBadge").isEmpty());
    // The pause lets animations settle so the screenshot is stable; nothing is checked after it.
    QTest::qWait(400);
    saveScreenshot(main, name);
}

void LinuxDesktopScreensTest::informationRowsAreNoFindings()
{
    // One autostart entry whose program is gone, and no malware scanner.
    UiFixture fixture;
    // The entry is written into the fixture home before the window starts, so the scan finds an
    // autostart program whose Exec path does not exist.
    QVERIFY(testing::writeFile(fixture.home() + "/.config/autostart/updater.desktop",
                               "[Desktop Entry]\nType=Application\nName=Updater\nExec=/opt/gone\n"));
    QQuickWindow *main = showReview(fixture);
    QVERIFY(main);
    // The missing malware scanner row is information, so only the autostart entry counts and the
    // title reads "1 Finding".
    QTRY_COMPARE(findItem(main, "summaryTitle")->property("text").toString(), QStringLiteral("1 Finding"));
    // Only the finding carries a badge, and it is the finding's.
    const QList<QQuickItem *> badges = visibleItems(main->contentItem(), "safetyBadge");
    QCOMPARE(badges.size(), 1);
    QCOMPARE(badges.first()->property("level").toInt(), int(SafetyLevel::caution));
}

void LinuxDesktopScreensTest::hungApplicationSwitchIsNotShown()
{
    UiFixture fixture;
    QVERIFY(fixture.start());
    fixture.app().windows().openSettings();
    QQuickWindow *settings = fixture.app().windows().settingsWindow();
    QVERIFY(settings && QTest::qWaitForWindowExposed(settings));
    click(findItem(settings, "notificationsTab"));
    // Checking a visible switch on the same tab first shows that the tab is open, so the hidden
    // check below does not pass just because nothing was shown.
    QVERIFY(findItem(settings, "offerUninstall")->isVisible());
    QVERIFY(!findItem(settings, "hungApps")->isVisible());
}

void LinuxDesktopScreensTest::notificationClickOpensItsScreen_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("module");
    QTest::newRow("trash") << "nuvrel.trashSize" << int(AppModule::cleanup);
    QTest::newRow("disk") << "nuvrel.diskSpace" << int(AppModule::cleanup);
    // Identifiers with a trailing part, such as a drive or an application name, must still lead to
    // their module.
    QTest::newRow("drive nearly full") << "nuvrel.driveCleanup.USB" << int(AppModule::cleanup);
    QTest::newRow("memory") << "nuvrel.lowRAM" << int(AppModule::performance);
    QTest::newRow("trashed application") << "nuvrel.trashedApp.Editor" << int(AppModule::applications);
    QTest::newRow("smart care reminder") << "nuvrel.smartCareReminder" << int(AppModule::smartCare);
    // A notification about no screen opens the window as it was.
    QTest::newRow("drive connected") << "nuvrel.driveConnected.USB" << int(AppModule::myClutter);
}

void LinuxDesktopScreensTest::notificationClickOpensItsScreen()
{
    QFETCH(QString, identifier);
    QFETCH(int, module);
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    // Starting on myClutter lets the "drive connected" row check that the selection stays
    // unchanged. The window is hidden so the test can see the click bring it back.
    state.setSelectedModuleIndex(int(AppModule::myClutter));
    main->hide();
    QVERIFY(!main->isVisible());

    // The fixture's notifier is cast to RecordingNotifier so that the test can deliver a click on
    // the notification with this identifier.
    static_cast<RecordingNotifier &>(*state.services().notifier).click(identifier);
    QTRY_VERIFY(main->isVisible());
    QCOMPARE(state.selectedModuleIndex(), module);
}

void LinuxDesktopScreensTest::packagedApplicationsShowTheirIcons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    addAppearances("main-applications-debian");
}

void LinuxDesktopScreensTest::packagedApplicationsShowTheirIcons()
{
    QFETCH(QString, name);
    QFETCH(bool, dark);
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    // The editor names org.example.editor, the icon installed in initTestCase. The terminal below
    // names an icon that the theme lacks.
    QVERIFY(testing::installDebianApplication(
        fixture.systemRoot(), {"editor", "org.example.editor.desktop", "Text Editor", "org.example.editor", 5120}));
    QVERIFY(testing::installDebianApplication(fixture.systemRoot(),
                                              {"terminal", "terminal.desktop", "Terminal", "no-such-icon", 900}));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    // The load is awaited before the module is selected, so the list already has both rows.
    QCoro::waitFor(state.applications()->load());
    state.setSelectedModuleIndex(int(AppModule::applications));
    // QTRY waits until the rows exist; after that the editor row can be looked up directly.
    QTRY_VERIFY(findItem(main, "application-Terminal"));
    QQuickItem *editor = findItem(main, "application-Text Editor");
    QVERIFY(editor);
    QQuickItem *icon = findItem(editor, "applicationIcon");
    QVERIFY(icon->isVisible());
    QTRY_COMPARE(icon->property("status").toInt(), 1); // Image.Ready
    // No icon in the theme: the generic tile.
    QVERIFY(!findItem(findItem(main, "application-Terminal"), "applicationIcon")->isVisible());
    // The kind label is the first child item of applicationKind.
    QCOMPARE(findItem(editor, "applicationKind")->childItems().at(0)->property("text").toString(),
             QStringLiteral("Debian package"));
    // The terminal counts even though it has no icon, which makes two.
    QCOMPARE(findItem(main, "applicationCount")->property("text").toString(), QStringLiteral("2 applications"));
    QTest::qWait(450);
    saveScreenshot(main, name);
}

void LinuxDesktopScreensTest::packageRemovalExplainsWhatToInstall_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    addAppearances("applications-remove-package");
}

void LinuxDesktopScreensTest::packageRemovalExplainsWhatToInstall()
{
    QFETCH(QString, name);
    QFETCH(bool, dark);
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    QVERIFY(testing::installDebianApplication(
        fixture.systemRoot(), {"editor", "org.example.editor.desktop", "Text Editor", "org.example.editor", 5120}));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    QCoro::waitFor(state.applications()->load());
    state.setSelectedModuleIndex(int(AppModule::applications));
    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    QTRY_VERIFY(screen && screen->opacity() == 1.0);
    // The only loaded application is read at index 0; its id is written without braces, the form
    // that the map and planRemoval use here.
    const QString id = state.applications()->list().at(0).id.toString(QUuid::WithoutBraces);
    // The screen's state is set directly instead of through clicks. The size 5242880 is 5 ×
    // 1048576, and kind debianPackage selects the package message.
    screen->setProperty(
        "appToTrash",
        QVariantMap{
            {"id", id}, {"name", "Text Editor"}, {"size", 5242880}, {"kind", int(ApplicationKind::debianPackage)}});
    state.applications()->planRemoval(id);
    // The confirmation is shown last, after the application and the planned removal are in place.
    screen->setProperty("showTrashConfirmation", true);
    // The fixture has no package manager to ask.
    QTRY_COMPARE(screen->property("confirmationMessage").toString(),
                 QStringLiteral("Install packagekit to remove Debian packages from Nuvrel."));
    QTest::qWait(300);
    saveScreenshot(main, name);
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(LinuxDesktopScreensTest)
#include "tst_linux_desktop_screens.moc"
