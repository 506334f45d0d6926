/*
 * Drives the care screens of a fixture app. Files written under the fixture home become scan
 * findings, and scans run to completion through QCoro::waitFor with the pace scale at 0. Checks
 * then read QML properties, click items or call AppState directly. Most tests keep one order:
 * write files, start the window, scan, show the module and wait for frames before looking at rows.
 * Findings are ticked either by clicking rows or through FindingList::setSelected with an item's
 * id. Expected texts are exact strings, so any change of wording in the screens must be matched in
 * the tables here.
 */
#include "app/model/PreferenceKeys.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"
#include "support/UiFixture.h"

#include <QCoroTask>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Links in the statically built QML plugin, so the engine can load the app's QML module.
Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// The clean buttons of Smart Care and Cleanup: when they ask for
// confirmation, and that the alert speaks of the ticked items only; what a
// clean says it did; the export of Protection's report. The findings list
// they share: lazy, and ticked in place.
class CareScreensTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanButtons_data();
    void cleanButtons();
    void cleanSelectedAfterPickingByHand();
    void cancelGivesBackTheUsersTicks_data();
    void cancelGivesBackTheUsersTicks();
    void cleanShowsItsOutcome_data();
    void cleanShowsItsOutcome();
    void sectionsStayOverTheirRowsAfterAClean_data();
    void sectionsStayOverTheirRowsAfterAClean();
    void reportExport_data();
    void reportExport();
    void findingsListIsLazy_data();
    void findingsListIsLazy();
    void excludeFolderIsNeverASystemFolder();
};

namespace {

// Three findings: two junk files and one large recent file.
bool fillHome(const QByteArray &home)
{
    // The 3 MB and 2 MB files make the 5 MB of junk in the expected texts, and the 120 MB file
    // brings the total to 125 MB.
    return writeFile(home + "/Movies/recent.mkv", 120'000'000)
        && writeFile(home + "/Library/Caches/app/data", 3'000'000)
        && writeFile(home + "/Library/Logs/tool/run.log", 2'000'000);
}

} // namespace

void CareScreensTest::cleanButtons_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("withJunk");
    QTest::addColumn<bool>("untickFirst");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expectedMessage"); // empty: no alert
    QTest::addColumn<QString>("expectedButton");
    // Without the junk files only the 120 MB movie is written. The protected clean takes none of
    // it, so no alert is expected.
    QTest::newRow("protected clean, nothing qualifies")
        << int(AppModule::smartCare) << false << false << "protectedCleanButton" << QString() << QString();
    // Everything is unticked first, yet the protected clean ticks the two junk files itself: 3 MB
    // + 2 MB gives 5 MB.
    QTest::newRow("protected clean takes the junk")
        << int(AppModule::smartCare) << true << true << "protectedCleanButton"
        << "This will remove 2 items (5 MB). Caches are deleted permanently; user files are moved to Trash."
        << "Clean 2 Items";
    // After the untick, the full clean ticks all three findings: 120 + 3 + 2 gives 125 MB.
    QTest::newRow("full clean ticks everything")
        << int(AppModule::smartCare) << true << true << "fullCleanButton"
        << "This will remove 3 items (125 MB). Caches are deleted permanently; user files are moved to Trash."
        << "Clean 3 Items";
    // Cleanup's button acts on the ticks as they stand, so with everything unticked it opens no
    // alert.
    QTest::newRow("cleanup with nothing ticked")
        << int(AppModule::cleanup) << true << true << "cleanButton" << QString() << QString();
    // Without the untick the scan's own ticks stand. The alert counts 2 items (5 MB), so only the
    // two junk files are ticked at that point.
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
    // waitFor blocks until the scan coroutine ends, so the findings exist before any tick is
    // changed.
    if (smartCare)
        QCoro::waitFor(state.smartCare()->runScan());
    else
        QCoro::waitFor(state.cleanup()->runScan());
    // Unticking before the click tells apart the buttons that tick for themselves from those that
    // act on the user's ticks.
    if (untickFirst)
        (smartCare ? state.smartCare()->findings() : state.cleanup()->findings())->setAllSelected(false);
    // The module is chosen by index here rather than through showModule, so the screen's entry
    // transition is waited on by hand below.
    state.setSelectedModuleIndex(module);
    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    QVERIFY(screen);
    QTRY_VERIFY(screen->opacity() == 1.0 && screen->scale() == 1.0);
    QVERIFY(waitForFrames(main));

    QQuickItem *target = findItem(main, button);
    QVERIFY(target);
    click(target);
    // QTRY_VERIFY repeats the frame wait until it succeeds, which gives the confirmation time to
    // be set.
    QTRY_VERIFY(waitForFrames(main));
    // showConfirmation is compared in both directions, so a button that opens an alert where none
    // is expected fails as well.
    QCOMPARE(screen->property("showConfirmation").toBool(), !expectedMessage.isEmpty());
    if (!expectedMessage.isEmpty()) {
        QCOMPARE(screen->property("confirmationMessage").toString(), expectedMessage);
        QCOMPARE(screen->property("confirmationButton").toString(), expectedButton);
    }
}

// After "Select Individually" the primary button acts on the hand-picked
// items and says so; it no longer ticks everything.
void CareScreensTest::cleanSelectedAfterPickingByHand()
{
    UiFixture fixture;
    QVERIFY(fillHome(fixture.home()));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    QCoro::waitFor(state.smartCare()->runScan());
    QQuickItem *screen = showModule(main, state, AppModule::smartCare);
    QVERIFY(screen);
    QQuickItem *primary = findItem(main, "fullCleanButton");
    QVERIFY(primary);
    QCOMPARE(primary->property("title").toString(), QString("Full Clean (125 MB)"));

    click(findItem(main, "selectIndividuallyButton"));
    QTRY_COMPARE(screen->property("pickingByHand").toBool(), true);
    // Nothing ticked yet: still the full clean.
    QCOMPARE(primary->property("title").toString(), QString("Full Clean (125 MB)"));
    // The items are copied out before ticking, since each tick replaces the results list.
    const QList<CleanableItem> items = state.smartCare()->findings()->results()->items;
    QCOMPARE(items.size(), 3);
    for (const CleanableItem &item : items) {
        // Files under 100 MB are the two junk files. The 120 MB movie stays unticked, so the title
        // becomes Clean Selected (5 MB).
        if (item.size < 100'000'000)
            state.smartCare()->findings()->setSelected(item.id.toString(QUuid::WithoutBraces), true);
    }
    QTRY_COMPARE(primary->property("title").toString(), QString("Clean Selected (5 MB)"));

    click(primary);
    QTRY_VERIFY(screen->property("showConfirmation").toBool());
    QCOMPARE(
        screen->property("confirmationMessage").toString(),
        QString("This will remove 2 items (5 MB). Caches are deleted permanently; user files are moved to Trash."));
    QCOMPARE(screen->property("confirmationButton").toString(), QString("Clean 2 Items"));
    // The confirmation must not widen the selection: exactly the two hand-picked items are still
    // ticked.
    int ticked = 0;
    for (const CleanableItem &item : state.smartCare()->findings()->results()->items)
        ticked += item.isSelected ? 1 : 0;
    QCOMPARE(ticked, 2);
}

void CareScreensTest::cancelGivesBackTheUsersTicks_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Full Clean") << "fullCleanButton";
    QTest::newRow("Protected Clean") << "protectedCleanButton";
}

// Full Clean and Protected Clean tick for the user to show what they would
// take; Cancel gives back the ticks the user had made.
void CareScreensTest::cancelGivesBackTheUsersTicks()
{
    QFETCH(QString, button);
    UiFixture fixture;
    QVERIFY(fillHome(fixture.home()));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    QCoro::waitFor(state.smartCare()->runScan());
    QQuickItem *screen = showModule(main, state, AppModule::smartCare);
    QVERIFY(screen);
    QVERIFY(waitForFrames(main));
    // Returns the names of ticked findings, sorted, so comparisons do not depend on row order.
    const auto ticked = [&state] {
        QStringList names;
        for (const CleanableItem &item : state.smartCare()->findings()->results()->items) {
            if (item.isSelected)
                names.append(item.name);
        }
        names.sort();
        return names;
    };
    // The user keeps only the first finding ticked.
    const QList<QQuickItem *> rows = visibleItems(main->contentItem(), "findingRow");
    QCOMPARE(rows.size(), 3);
    // A row is clicked only when its tick differs from the state wanted. This leaves the first row
    // ticked and the other two unticked.
    for (QQuickItem *row : rows) {
        if (row->property("isSelected").toBool() != (row == rows.first()))
            click(row);
    }
    const QStringList before{rows.first()->property("name").toString()};
    QTRY_COMPARE(ticked(), before);

    click(findItem(main, button));
    QTRY_VERIFY(screen->property("showConfirmation").toBool());
    // Opening the alert changes the ticks to what the button would take, so they now differ from
    // the user's single tick.
    QVERIFY(ticked() != before);
    QVERIFY(waitForFrames(main));
    // Exactly one Cancel is visible, so the click lands on the alert's own button.
    const QList<QQuickItem *> cancel = visibleItems(main->contentItem(), "cancelButton");
    QCOMPARE(cancel.size(), 1);
    click(cancel.first());
    QTRY_VERIFY(!screen->property("showConfirmation").toBool());
    QCOMPARE(ticked(), before);
}

void CareScreensTest::cleanShowsItsOutcome_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("junkToTrash");
    QTest::addColumn<QString>("outcome");
    // The two junk files make 5 MB. With junkToTrash off, the status speaks of freeing space.
    QTest::newRow("Smart Care") << int(AppModule::smartCare) << false << "Freed 5 MB";
    QTest::newRow("Cleanup") << int(AppModule::cleanup) << false << "Freed 5 MB";
    // The bytes are still on the disk, in the Trash.
    QTest::newRow("Smart Care, junk to the Trash") << int(AppModule::smartCare) << true << "Moved 5 MB to the Trash";
    QTest::newRow("Cleanup, junk to the Trash") << int(AppModule::cleanup) << true << "Moved 5 MB to the Trash";
}

void CareScreensTest::cleanShowsItsOutcome()
{
    QFETCH(int, module);
    QFETCH(bool, junkToTrash);
    QFETCH(QString, outcome);
    UiFixture fixture;
    // The preference is written before start(), so it is already in the store when the app is
    // built.
    fixture.preferences().setBool(PreferenceKeys::junkToTrash, junkToTrash);
    QVERIFY(fillHome(fixture.home()));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    const bool smartCare = module == int(AppModule::smartCare);
    if (smartCare)
        QCoro::waitFor(state.smartCare()->runScan());
    else
        QCoro::waitFor(state.cleanup()->runScan());
    QQuickItem *screen = showModule(main, state, AppModule(module));
    QVERIFY(screen);
    // The junk only.
    FindingList *findings = smartCare ? state.smartCare()->findings() : state.cleanup()->findings();
    // All ticks are cleared first, so only the files under 100 MB end up ticked, whatever the scan
    // had ticked itself.
    findings->setAllSelected(false);
    for (const CleanableItem &item : findings->results()->items) {
        if (item.size < 100'000'000)
            findings->setSelected(item.id.toString(QUuid::WithoutBraces), true);
    }
    // clean() is called on the module directly rather than through a button and its alert.
    if (smartCare)
        QCoro::waitFor(state.smartCare()->clean());
    else
        QCoro::waitFor(state.cleanup()->clean());

    QQuickItem *status = findItem(screen, "cleaningStatusText");
    QVERIFY(status);
    // QTRY_COMPARE allows the status text to update after clean() returns.
    QTRY_COMPARE(status->property("text").toString(), outcome);
    QVERIFY(status->isVisible());
}

void CareScreensTest::sectionsStayOverTheirRowsAfterAClean_data()
{
    QTest::addColumn<int>("module");
    QTest::newRow("Smart Care") << int(AppModule::smartCare);
    QTest::newRow("Cleanup") << int(AppModule::cleanup);
}

// Each row sits under the header of its own category, before and after a
// clean took some categories away and shortened others.
void CareScreensTest::sectionsStayOverTheirRowsAfterAClean()
{
    QFETCH(int, module);
    UiFixture fixture;
    // The running system's processes: the scan can tell nothing uses the caches.
    QVERIFY(test::cleanTemporaryFilesAtAnyAge(fixture.systemRoot()));
    const QByteArray home = fixture.home();
    // Seven 2 MB files spread over caches, logs and developer caches give several sections, some
    // of them with more than one row.
    for (const char *path :
         {"/Library/Caches/a/data", "/Library/Caches/b/data", "/Library/Caches/c/data", "/Library/Logs/d/run.log",
          "/Library/Logs/e/run.log", "/.cache/go-build/x/data", "/.cache/pip/y/data"})
        QVERIFY(writeFile(home + path, 2'000'000));
    QVERIFY(writeFile(home + "/Downloads/debian.iso", 120'000'000));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    const bool smartCare = module == int(AppModule::smartCare);
    if (smartCare)
        QCoro::waitFor(state.smartCare()->runScan());
    else
        QCoro::waitFor(state.cleanup()->runScan());
    FindingList *findings = smartCare ? state.smartCare()->findings() : state.cleanup()->findings();
    QQuickItem *screen = showModule(main, state, AppModule(module));
    QVERIFY(screen);

    // Every row below the header of its category, by where they are drawn.
    const auto checkSections = [&] {
        // Maps each name to the raw value of its category, which is what a header's title is
        // compared with.
        QHash<QString, QString> categoryOf;
        for (const CleanableItem &item : findings->results()->items)
            categoryOf.insert(item.name, rawValue(item.category));
        QList<std::pair<qreal, QString>> headers;
        for (QQuickItem *header : visibleItems(main->contentItem(), "sectionHeader")) {
            QVERIFY(!header->property("title").toString().isEmpty());
            headers.append({header->mapToScene({0, 0}).y(), header->property("title").toString()});
        }
        // Headers are sorted by their y in the scene, so the last header above a row is the one
        // nearest over it.
        std::sort(headers.begin(), headers.end());
        const QList<QQuickItem *> rows = visibleItems(main->contentItem(), "findingRow");
        QVERIFY(!rows.isEmpty());
        for (QQuickItem *row : rows) {
            const qreal y = row->mapToScene({0, 0}).y();
            QString above;
            // Only header tops strictly above the row's top count, so a header level with the row
            // is ignored.
            for (const auto &[top, title] : std::as_const(headers)) {
                if (top < y)
                    above = title;
            }
            const QString name = row->property("name").toString();
            QVERIFY2(above == categoryOf.value(name), qPrintable(name + " under " + above));
        }
    };
    QVERIFY(waitForFrames(main));
    checkSections();

    // Two caches, a log and the developer cache go.
    findings->setAllSelected(false);
    QStringList chosen;
    for (const CleanableItem &item : findings->results()->items) {
        if (QStringList{"a", "c", "d", "x"}.contains(item.name))
            chosen.append(item.id.toString(QUuid::WithoutBraces));
    }
    // Each tick replaces the results: the ids are taken first.
    for (const QString &id : std::as_const(chosen))
        findings->setSelected(id, true);
    if (smartCare)
        QCoro::waitFor(state.smartCare()->clean());
    else
        QCoro::waitFor(state.cleanup()->clean());
    // Four findings are cleaned, so Smart Care is expected to keep 4 and Cleanup 3. The wait lets
    // the results be replaced before the sections are checked again.
    QTRY_COMPARE(findings->results()->items.size(), smartCare ? 4 : 3);
    QVERIFY(waitForFrames(main));
    checkSections();
}

void CareScreensTest::reportExport_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("saved") << true;
    QTest::newRow("not saved") << false;
}

// The export starts in Documents, confirms with "Save" and then says what it
// wrote, or that it could not.
void CareScreensTest::reportExport()
{
    QFETCH(bool, writable);
    UiFixture fixture;
    // Documents is made before start, so the export dialog has that folder to open in.
    const QByteArray documents = fixture.home() + "/Documents";
    QVERIFY(QDir().mkpath(QFile::decodeName(documents)));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    QQuickItem *screen = showModule(main, state, AppModule::protection);
    QVERIFY(screen);
    QObject *dialog = screen->findChild<QObject *>("exportDialog");
    QVERIFY(dialog);
    // openExport is invoked directly. The dialog is then rejected, so nothing is saved through it.
    QVERIFY(QMetaObject::invokeMethod(screen, "openExport"));
    // currentFolder is compared as a file URL, so the folder path is converted the same way.
    QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(QFile::decodeName(documents)));
    QCOMPARE(dialog->property("acceptLabel").toString(), QString("Save"));
    QCOMPARE(dialog->property("fileMode").toInt(), 2); // FileDialog.SaveFile
    QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));

    // The missing subfolder is never created, so saving there fails and the failure text is
    // expected.
    const QString path = QFile::decodeName(writable ? documents + "/report.txt" : documents + "/missing/report.txt");
    // exportTo takes its argument as a QVariant, so Q_ARG wraps the local-file URL that way.
    QVERIFY(QMetaObject::invokeMethod(screen, "exportTo", Q_ARG(QVariant, QUrl::fromLocalFile(path))));
    QCOMPARE(QFile::exists(path), writable);
    const QString outcome = screen->property("exportOutcome").toString();
    QCOMPARE(outcome,
             writable ? "The report was saved to " + path + "." : "The report could not be saved to " + path + ".");
    QQuickItem *shown = nullptr;
    // The assignment inside QTRY_VERIFY keeps the found item for the text check that follows.
    QTRY_VERIFY((shown = findItem(main, "exportOutcomeText")) && shown->isVisible());
    QCOMPARE(shown->property("text").toString(), outcome);
}

namespace {

// The rows the list has made, in view or kept around it.
QList<QQuickItem *> findingRows(QQuickItem *list)
{
    QList<QQuickItem *> rows;
    // Only the list's direct content children are counted: the delegates the view has made, not
    // items nested inside them.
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
    // Row i goes to category i / 300, so rows 0–299 are the first category and rows 1800–2099 the
    // seventh. Sizes of 1000 + i keep each item distinct.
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
    // The results are set straight into the module's state, so no scan or home files are needed.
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
    // Fewer than 60 rows for 2100 findings means the view made only the rows around what is in
    // view.
    QVERIFY2(shown.size() < 60, qPrintable(QString::number(shown.size())));

    auto *model = list->property("model").value<QAbstractItemModel *>();
    QVERIFY(model);
    // The spies are connected before the click, so any reset or change the click causes is caught.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    // A QPointer turns null when its row is destroyed, so each row still alive afterwards was
    // kept, not made again.
    QList<QPointer<QQuickItem>> before;
    for (QQuickItem *row : shown)
        before.append(row);
    QQuickItem *selectAll = findItem(list, "selectAllText");
    QVERIFY(selectAll);
    click(selectAll);
    QTRY_VERIFY(!changes.isEmpty());
    QVERIFY(waitForFrames(main));
    // No reset means the view kept its delegates; a model reset makes every row anew.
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
    // A right click at the row's centre asks for its menu, and neverShowMenuItem must then exist
    // and be visible.
    QTest::mouseClick(main, Qt::RightButton, Qt::NoModifier, centre.toPoint());
    QTRY_VERIFY(findItem(main, "neverShowMenuItem") && findItem(main, "neverShowMenuItem")->isVisible());
}

// A row's menu offers "Exclude Folder" for a cache folder of the home, never
// for the shared temporary folder (nor any folder of the system), which would
// hide far more than the user sees.
void CareScreensTest::excludeFolderIsNeverASystemFolder()
{
    UiFixture fixture;
    // With the any-age tmpfiles rule, the fresh file in the root's /var/tmp is offered as a
    // finding next to the home cache.
    QVERIFY(test::cleanTemporaryFilesAtAnyAge(fixture.systemRoot()));
    QVERIFY(writeFile(fixture.home() + "/.cache/app/data", 3'000'000));
    QVERIFY(writeFile(fixture.systemRoot() + "/var/tmp/build-cache/data", 3'000'000));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    QCoro::waitFor(state.cleanup()->runScan());
    QQuickItem *screen = showModule(main, state, AppModule::cleanup);
    QVERIFY(screen);
    QVERIFY(waitForFrames(main));

    QHash<QString, bool> offered;
    // Each row's menu is opened and closed in turn. Escape, followed by the wait for
    // revealMenuItem to vanish, keeps two menus from being open at once.
    for (QQuickItem *row : visibleItems(main->contentItem(), "findingRow")) {
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseClick(main, Qt::RightButton, Qt::NoModifier, centre.toPoint());
        // revealMenuItem appearing marks the menu as open before excludeFolderMenuItem is looked
        // for.
        QTRY_COMPARE(visibleItems(main->contentItem(), "revealMenuItem").size(), 1);
        offered.insert(row->property("name").toString(),
                       !visibleItems(main->contentItem(), "excludeFolderMenuItem").isEmpty());
        QTest::keyClick(main, Qt::Key_Escape);
        QTRY_VERIFY(visibleItems(main->contentItem(), "revealMenuItem").isEmpty());
    }
    // Rows are keyed by name: app for the home cache, build-cache for the temporary folder.
    QCOMPARE(offered, (QHash<QString, bool>{{"app", true}, {"build-cache", false}}));

    // Nor may the list take one by any other way.
    CleanableItem temporary;
    temporary.path = fixture.systemRoot() + "/var/tmp/build-cache";
    // excludeItem is called with true for a temporary path and for a system application path. The
    // exclusion list must still be empty after both.
    state.exclusions()->excludeItem(temporary, true);
    CleanableItem application;
    application.path = fixture.systemRoot() + "/usr/share/applications/org.example.Tool.desktop";
    state.exclusions()->excludeItem(application, true);
    QCOMPARE(state.exclusions()->paths(), QList<QByteArray>());
}

QTEST_MAIN(CareScreensTest)
#include "tst_care_screens.moc"
