#include "support/ScanFixture.h"
#include "support/UiFixture.h"

#include <QCoroTask>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// The clean buttons of Smart Care and Cleanup: when they ask for
// confirmation, and that the alert speaks of the ticked items only.
class CareScreensTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanButtons_data();
    void cleanButtons();
};

void CareScreensTest::cleanButtons_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("withJunk");
    QTest::addColumn<bool>("untickFirst");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expectedMessage"); // empty: no alert
    QTest::addColumn<QString>("expectedButton");
    QTest::newRow("protected clean, nothing qualifies")
        << int(AppModule::smartCare) << false << false << "protectedCleanButton" << QString() << QString();
    QTest::newRow("protected clean takes the junk")
        << int(AppModule::smartCare) << true << true << "protectedCleanButton"
        << "This will remove 2 items (5 MB). Caches are deleted permanently; user files are moved to Trash."
        << "Clean 2 Items";
    QTest::newRow("full clean ticks everything")
        << int(AppModule::smartCare) << true << true << "fullCleanButton"
        << "This will remove 3 items (125 MB). Caches are deleted permanently; user files are moved to Trash."
        << "Clean 3 Items";
    QTest::newRow("cleanup with nothing ticked")
        << int(AppModule::cleanup) << true << true << "cleanButton" << QString() << QString();
    QTest::newRow("cleanup with the junk ticked")
        << int(AppModule::cleanup) << true << false << "cleanButton"
        << "This will permanently delete 2 items (5 MB). System caches will regenerate as needed."
        << "Delete 2 Items";
}

void CareScreensTest::cleanButtons()
{
    QFETCH(int, module);
    QFETCH(bool, withJunk);
    QFETCH(bool, untickFirst);
    QFETCH(QString, button);
    QFETCH(QString, expectedMessage);
    QFETCH(QString, expectedButton);

    UiFixture fixture;
    QVERIFY(writeFile(fixture.home() + "/Movies/recent.mkv", 120'000'000));
    if (withJunk) {
        QVERIFY(writeFile(fixture.home() + "/Library/Caches/app/data", 3'000'000));
        QVERIFY(writeFile(fixture.home() + "/Library/Logs/tool/run.log", 2'000'000));
    }
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    const bool smartCare = module == int(AppModule::smartCare);
    if (smartCare)
        QCoro::waitFor(state.smartCare()->runScan());
    else
        QCoro::waitFor(state.cleanup()->runScan());
    if (untickFirst)
        (smartCare ? state.smartCare()->findings() : state.cleanup()->findings())->setAllSelected(false);
    state.setSelectedModuleIndex(module);
    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    QVERIFY(screen);
    QTRY_VERIFY(screen->opacity() == 1.0 && screen->scale() == 1.0);
    QVERIFY(waitForFrames(main));

    QQuickItem *target = findItem(main, button);
    QVERIFY(target);
    click(target);
    QTRY_VERIFY(waitForFrames(main));
    QCOMPARE(screen->property("showConfirmation").toBool(), !expectedMessage.isEmpty());
    if (!expectedMessage.isEmpty()) {
        QCOMPARE(screen->property("confirmationMessage").toString(), expectedMessage);
        QCOMPARE(screen->property("confirmationButton").toString(), expectedButton);
    }
}

QTEST_MAIN(CareScreensTest)
#include "tst_care_screens.moc"
