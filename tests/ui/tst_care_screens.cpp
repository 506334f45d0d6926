#include "support/ScanFixture.h"
#include "support/UiFixture.h"

#include <QCoroTask>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// The clean buttons of Smart Care and Cleanup: when they ask for
// confirmation, and that the alert speaks of the ticked items only. The
// findings list they share: lazy, and ticked in place.
class CareScreensTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanButtons_data();
    void cleanButtons();
    void findingsListIsLazy_data();
    void findingsListIsLazy();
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

namespace {

// The rows the list has made, in view or kept around it.
QList<QQuickItem *> findingRows(QQuickItem *list)
{
    QList<QQuickItem *> rows;
    const auto *content = list->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *child : content->childItems()) {
        if (child->objectName() == "findingRow" && child->isVisible())
            rows.append(child);
    }
    return rows;
}

} // namespace

void CareScreensTest::findingsListIsLazy_data()
{
    QTest::addColumn<int>("module");
    QTest::newRow("smart care") << int(AppModule::smartCare);
    QTest::newRow("cleanup") << int(AppModule::cleanup);
}

// 7 categories of 300 findings: the list makes the few rows in view, not a
// row per finding (and not one per finding and category). "Select All"
// ticks the rows it shows without making them again or resetting the model.
void CareScreensTest::findingsListIsLazy()
{
    QFETCH(int, module);
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    const QList<Category> categories{Category::cache,          Category::logs,           Category::temp,
                                     Category::developerCache, Category::packageManager, Category::oldDownloads,
                                     Category::savedState};
    ScanResults results;
    for (int i = 0; i < 7 * 300; ++i) {
        CleanableItem item;
        item.category = categories.at(i / 300);
        item.name = QStringLiteral("entry-%1").arg(i);
        item.path = "/home/u/.cache/" + item.name.toUtf8();
        item.size = 1000 + i;
        results.items.append(item);
        results.totalSize += item.size;
    }
    results.itemCount = int(results.items.size());
    if (module == int(AppModule::smartCare))
        state.smartCare()->setScanState(ScanState::results(results));
    else
        state.cleanup()->setScanState(ScanState::results(results));
    state.setSelectedModuleIndex(module);
    QQuickItem *list = findItem(main, "findingsList");
    QVERIFY(list);
    QVERIFY(waitForFrames(main));
    const QList<QQuickItem *> shown = findingRows(list);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.size() < 60, qPrintable(QString::number(shown.size())));

    auto *model = list->property("model").value<QAbstractItemModel *>();
    QVERIFY(model);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    QList<QPointer<QQuickItem>> before;
    for (QQuickItem *row : shown)
        before.append(row);
    QQuickItem *selectAll = findItem(list, "selectAllText");
    QVERIFY(selectAll);
    click(selectAll);
    QTRY_VERIFY(!changes.isEmpty());
    QVERIFY(waitForFrames(main));
    QCOMPARE(resets.count(), 0);
    // The first category's 300 rows are one run of changed rows.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).value<QModelIndex>().row(), 0);
    QCOMPARE(changes.first().at(1).value<QModelIndex>().row(), 299);
    for (const QPointer<QQuickItem> &row : before) {
        QVERIFY(row);
        QVERIFY(row->property("isSelected").toBool());
    }

    // No row holds a menu until it is asked for; then the row's own opens.
    QVERIFY(!findItem(main, "neverShowMenuItem"));
    QQuickItem *row = before.first();
    const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    QTest::mouseClick(main, Qt::RightButton, Qt::NoModifier, centre.toPoint());
    QTRY_VERIFY(findItem(main, "neverShowMenuItem") && findItem(main, "neverShowMenuItem")->isVisible());
}

QTEST_MAIN(CareScreensTest)
#include "tst_care_screens.moc"
