/*
 * Qt Test cases that each start the application through a fresh UiFixture, look up QML items with
 * findItem, and check the frame around every screen. The tests cover the appearance button's
 * toggle and help text, whether the corner buttons overlap the module screen, whether Qt.quit()
 * ends the event loop, whether the tray panel and sidebar show the same free-space text, and
 * whether the settings window fits its screen.
 */
#include "support/UiFixture.h"

#include "WindowManager.h"

#include <QQmlApplicationEngine>
#include <QQmlExpression>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Registers the statically linked NuvrelPlugin's QML module, so the engine can load its types
// without a plugin library at run time.
Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// What frames every screen: the corner buttons, the menu's Quit, the storage
// figures of the sidebar and the tray panel, and the settings window.
class WindowFrameTest : public QObject
{
    Q_OBJECT
private slots:
    void appearanceHelpFollowsTheMode_data();
    void appearanceHelpFollowsTheMode();
    void cornerButtonsKeepTheirOwnStrip();
    void quitEndsTheApplication();
    void panelAndSidebarShowOneFreeSpaceFigure();
    void settingsWindowFitsTheScreen();
};

// Each row gives the mode that one click must reach and the help text the button must then show.
void WindowFrameTest::appearanceHelpFollowsTheMode_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("help");
    QTest::newRow("dark") << true << "Switch to Light Mode";
    QTest::newRow("light") << false << "Switch to Dark Mode";
}

void WindowFrameTest::appearanceHelpFollowsTheMode()
{
    QFETCH(bool, dark);
    QFETCH(QString, help);
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    QQuickItem *button = findItem(main, "appearanceButton");
    QVERIFY(button);
    // Toggled by the button itself, from the other mode.
    fixture.app().state().appearance()->setIsDark(!dark);
    click(button);
    // QTRY_COMPARE polls until the click has taken effect, which may happen after an event-loop
    // turn; the help text is read only once the mode matches.
    QTRY_COMPARE(fixture.app().state().appearance()->isDark(), dark);
    QCOMPARE(button->property("help").toString(), help);
}

// Scrolled content passes below the buttons, never under them.
void WindowFrameTest::cornerButtonsKeepTheirOwnStrip()
{
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    QQuickItem *buttons = findItem(main, "cornerButtons");
    QQuickItem *screen = findItem(main, "moduleScreen");
    QVERIFY(buttons && screen);
    // Both rects are mapped to scene coordinates because the items have different parents.
    // Touching is allowed: a strip bottom of 40 with a content top of 40 passes.
    const QRectF strip = buttons->mapRectToScene(QRectF(0, 0, buttons->width(), buttons->height()));
    const QRectF content = screen->mapRectToScene(QRectF(0, 0, screen->width(), screen->height()));
    QVERIFY2(strip.bottom() <= content.top(), "the buttons overlap the screen");
}

void WindowFrameTest::quitEndsTheApplication()
{
    UiFixture fixture;
    QVERIFY(fixture.start());
    // What "Quit Nuvrel" runs; exec() returns only when the app is told to end.
    QQmlExpression quit(fixture.app().engine().rootContext(), nullptr, QStringLiteral("Qt.quit()"));
    // Deferred with singleShot(0) so Qt.quit() is evaluated inside the event loop that exec()
    // starts below.
    QTimer::singleShot(0, [&quit] { quit.evaluate(); });
    QTimer guard;
    guard.setSingleShot(true);
    // If the quit never arrives, the guard ends the loop with code 1 after ten seconds, so the
    // test fails instead of hanging.
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(10'000);
    // An exit code of 0 shows that the quit path ended the loop and the guard did not.
    QCOMPARE(QCoreApplication::exec(), 0);
    guard.stop();
}

void WindowFrameTest::panelAndSidebarShowOneFreeSpaceFigure()
{
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    WindowManager &windows = fixture.app().windows();
    windows.showPanel();
    QVERIFY(windows.panelWindow());
    QQuickItem *panelText = findItem(windows.panelWindow(), "freeSpaceText");
    QQuickItem *sidebarText = findItem(main, "freeText");
    QVERIFY(panelText && sidebarText);
    // A positive free figure makes the comparison test a real number rather than two texts of an
    // empty reading.
    QVERIFY(fixture.app().state().monitors()->disk()->free() > 0);
    // The displayed texts are compared, so both views must format the figure the same way.
    QCOMPARE(panelText->property("text").toString(), sidebarText->property("text").toString());
}

void WindowFrameTest::settingsWindowFitsTheScreen()
{
    UiFixture fixture;
    QVERIFY(fixture.start());
    WindowManager &windows = fixture.app().windows();
    windows.openSettings();
    QQuickWindow *settings = windows.settingsWindow();
    QVERIFY(settings);
    // The test waits for exposure so the geometry and screen read below are where the window
    // system placed the window.
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    const QRect area = settings->screen()->availableGeometry();
    // availableGeometry leaves out the desktop's reserved areas; the failure message gives the
    // window's position and size against the available area's size.
    QVERIFY2(area.contains(settings->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                            .arg(settings->x())
                            .arg(settings->y())
                            .arg(settings->width())
                            .arg(settings->height())
                            .arg(area.width())
                            .arg(area.height())));
}

// Generates main(), which creates the application and runs each private slot; the .moc include is
// needed because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(WindowFrameTest)
#include "tst_window_frame.moc"
