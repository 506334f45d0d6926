/*
 * Drives the My Clutter and Applications screens through UiFixture. Each test either fills a
 * fixture home with real files or publishes hand-made CleanableItem lists into the app state,
 * shows a module, then finds items by objectName, clicks them and checks properties, models and
 * the files left on disk. The screenshot tests render each tab and face in light or dark and save
 * PNGs, after rejecting blank renders. Other tests call ThumbnailProvider, ClutterSymbols and
 * ApplicationListModel directly, with no window. Preferences such as dark mode are set before
 * fixture.start(), and the app state is reached only after it.
 */
#include "ApplicationListModel.h"
#include "ClutterSymbols.h"
#include "DuplicateGroupsModel.h"
#include "ThumbnailProvider.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"
#include "support/UiFixture.h"

#include <QCoroTask>
#include <QDir>
#include <QPainter>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Links the statically built QML plugin into the test binary so the screens the fixture loads can
// resolve its QML module.
Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// My Clutter and Applications: every tab in every state rendered from a
// fixture home with real pictures, and the behaviour that can go wrong
// behind them (button labels, filters, badges, search and sort, thumbnails
// of files that are not pictures).
class ClutterScreensTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every other test and creates the folder that save() writes into.
    void initTestCase();
    // QtTest calls each *_data slot before the test of the same name and runs that test once per
    // row the slot adds.
    void screenshots_data();
    void screenshots();
    void thumbnailIds_data();
    void thumbnailIds();
    void thumbnailResponses_data();
    void thumbnailResponses();
    void cancelledRequestLeavesOthers();
    void brokenPictureKeepsPlaceholder();
    void selectAllLabel_data();
    void selectAllLabel();
    void photoSourceChips();
    void photoGridShowsTheRowsInView();
    void rowMenuActsOnItsRow_data();
    void rowMenuActsOnItsRow();
    void largestBadge_data();
    void largestBadge();
    void confirmationTexts_data();
    void confirmationTexts();
    void symbols_data();
    void symbols();
    void shownApplications_data();
    void shownApplications();
    void applicationsScreen_data();
    void applicationsScreen();
    void duplicatesToTrash();
    void applicationsLoadAndUninstall();
    void hideOneApplication();
    void everyTabCanScanAgain_data();
    void everyTabCanScanAgain();
    void putBackShowsTheFilesAgain();
};

namespace {

// Folder for every PNG written by save(); the path comes from a preprocessor definition, and
// initTestCase creates it.
const QString outputDir = QStringLiteral(NUVREL_SCREENSHOT_DIR);

// A w × h picture: a diagonal gradient with a few discs, so thumbnails of
// different files look different. The format follows the name.
bool writePicture(const QByteArray &path, QSize size, QColor from, QColor to)
{
    // RGB32 has no alpha, so the gradient fill below sets every pixel and the translucent discs
    // blend over it.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        // Each disc's hue steps 60 degrees on from the start colour's hue, wrapping at 360, with
        // fixed saturation 160, value 255 and alpha 170.
        painter.setBrush(QColor::fromHsv((from.hue() + 60 * i) % 360, 160, 255, 170));
        const int r = size.width() / (5 + i);
        // For 1600 × 1000, disc 0 has radius 1600/5 = 320 at (320, 333) and disc 1 has radius 266
        // at (640, 666): centres step across in fifths and alternate between one and two thirds of
        // the height.
        painter.drawEllipse(QPoint(size.width() * (i + 1) / 5, size.height() * ((i % 2) + 1) / 3), r, r);
    }
    // Painting ends before the image is saved.
    painter.end();
    // Creates the parent folder (everything before the last '/') first; with no format given,
    // save() picks one from the file's suffix, at quality 85.
    return testing::makeFolder(path.left(path.lastIndexOf('/'))) && image.save(QFile::decodeName(path), nullptr, 85);
}

// The photo sources, duplicates among them and some large files.
bool fillHome(const QByteArray &home)
{
    // A second picture source besides the plain home folders.
    const QByteArray library = home + "/Pictures/Photos Library.photoslibrary/originals/4";
    // Nine real pictures of different sizes and orientations; with the copy and broken.jpg below
    // they make the 11 image-named files the photos screenshot expects.
    const bool pictures = writePicture(home + "/Pictures/beach.jpg", {1600, 1000}, "#1e90ff", "#ffd700")
        && writePicture(home + "/Pictures/forest.jpg", {1200, 1600}, "#0b6623", "#a8e063")
        && writePicture(home + "/Pictures/sunset.png", {800, 600}, "#ff7e5f", "#6a3093")
        && writePicture(home + "/Desktop/screenshot.png", {1440, 900}, "#2c3e50", "#4ca1af")
        && writePicture(home + "/Downloads/poster.jpg", {900, 1300}, "#c0392b", "#f1c40f")
        && writePicture(home + "/Documents/scan.png", {1000, 1400}, "#eeeeee", "#9e9e9e")
        && writePicture(home + "/Movies/still.jpg", {1920, 800}, "#000428", "#004e92")
        && writePicture(library + "/IMG_0001.jpg", {2000, 1500}, "#ff512f", "#dd2476")
        && writePicture(library + "/IMG_0002.jpg", {1500, 2000}, "#11998e", "#38ef7d");
    // A copy of a picture, a text file in two places and two versions of a
    // report: an exact group with a thumbnail, one without, a similar name.
    const bool copies = testing::writeFile(home + "/Downloads/beach copy.jpg",
                                           testing::readFile(home + "/Pictures/beach.jpg"))
        && testing::writeFile(home + "/Desktop/notes.txt", QByteArray(40'000, 'n'))
        && testing::writeFile(home + "/Documents/notes.txt", QByteArray(40'000, 'n'))
        && testing::writeFile(home + "/Documents/report.pdf", QByteArray(90'000, 'a'))
        && testing::writeFile(home + "/Documents/report (1).pdf", QByteArray(120'000, 'b'));
    // Not a picture at all, whatever its name says.
    const bool broken = testing::writeFile(home + "/Downloads/broken.jpg", QByteArray(5000, 'x'));
    // Four files of 64 MB or more, all above the 50'000'000-byte limit the large-files screenshot
    // scans with; every other fixture file is far smaller, so that scan finds exactly these four.
    const bool large = writeFile(home + "/Movies/holiday.mkv", 850'000'000)
        && writeFile(home + "/Downloads/installer.iso", 2'300'000'000)
        && writeFile(home + "/Documents/archive.zip", 120'000'000)
        && writeFile(home + "/Documents/backup.tar", 64'000'000);
    // Each group stops at its own first failure, but all four groups are attempted before the
    // combined result is returned.
    return pictures && copies && broken && large;
}

// Builds a hand-made finding whose path is /fixture/ followed by the name. No such file exists, so
// tests that use it check only the UI and state, or compare this path, as rowMenuActsOnItsRow
// does.
CleanableItem item(const QString &name, qint64 size, bool ticked = false, const QString &detail = {})
{
    CleanableItem finding;
    finding.name = name;
    finding.path = "/fixture/" + name.toUtf8();
    finding.size = size;
    finding.isSelected = ticked;
    finding.detail = detail;
    return finding;
}

// Wraps items as scan results carrying their summed size and their count; an empty list gives zero
// for both.
ScanResults resultsOf(const QList<CleanableItem> &items)
{
    return ScanResults{totalSize(items), int(items.size()), items, {}};
}

// Used as plain ints: as the screen's selectedTab, and as indexes into the name lists in
// screenshots and into trashButtons. Their order must match those.
enum class Tab { largeFiles, photos, duplicates };
// Ordered so that results and empty both test as >= results in screenshots(); only results gets a
// dark row.
enum class Face { idle, scanning, results, empty };

// The thumbnail views below root that have finished loading.
int readyThumbnails(QQuickItem *root)
{
    // Counts every descendant whose ready property is true, the root itself excluded; an item
    // without a ready property reads as false.
    int ready = 0;
    for (QQuickItem *child : root->childItems()) {
        if (child->property("ready").toBool())
            ++ready;
        ready += readyThumbnails(child);
    }
    return ready;
}

// A render with almost no distinct colours is blank.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    // Samples every second pixel of every second line, a quarter of the image, to keep the count
    // cheap.
    for (int y = 0; y < image.height(); y += 2) {
        // Reading a line as QRgb values needs a 32-bit format; save() converts the grab to ARGB32
        // before calling this.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(line[x]);
    }
    return int(colours.size());
}

void save(QQuickWindow *window, const QString &name)
{
    // Let the face that just appeared finish fading in.
    QTest::qWait(450);
    // Grabbing before a frame has rendered could capture a stale or empty window.
    QVERIFY(waitForFrames(window));
    const QImage image = window->grabWindow().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    // A grab with fewer than 40 sampled colours fails with the shot's name, so an unpainted window
    // is never saved as a screenshot.
    QVERIFY2(distinctColours(image) >= 40, qPrintable(name + " looks blank"));
    // Written as <name>.png in outputDir, replacing any earlier shot of the same name.
    QVERIFY(image.save(outputDir + "/" + name + ".png"));
}

} // namespace

void ClutterScreensTest::initTestCase()
{
    // mkpath also succeeds when the folder already exists.
    QVERIFY(QDir().mkpath(outputDir));
}

void ClutterScreensTest::screenshots_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("face");
    QTest::addColumn<bool>("dark");
    const QStringList tabs{"large-files", "photos", "duplicates"};
    const QStringList faces{"idle", "scanning", "results", "empty"};
    // Three tabs × four faces give 12 light rows, plus a dark row for each tab's results face: 15
    // rows in all, named like clutter-photos-results-dark.
    for (int tab = 0; tab < tabs.size(); ++tab) {
        for (int face = 0; face < faces.size(); ++face) {
            const QString name = "clutter-" + tabs[tab] + "-" + faces[face];
            QTest::addRow("%s-light", qPrintable(name)) << tab << face << false;
            if (face == int(Face::results))
                QTest::addRow("%s-dark", qPrintable(name)) << tab << face << true;
        }
    }
}

// Results come from the real scanners over the fixture home; the photo grid
// waits until every picture's thumbnail is drawn.
void ClutterScreensTest::screenshots()
{
    QFETCH(int, tab);
    QFETCH(int, face);
    QFETCH(bool, dark);
    UiFixture fixture;
    QVERIFY(fillHome(fixture.home()));
    fixture.preferences().setBool("isDarkMode", dark);
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    // A fixed window size gives every screenshot the same dimensions.
    main->resize(1100, 760);
    AppState &state = fixture.app().state();

    // Number of thumbnails to wait for. It stays 0 except for photo results, where the grid must
    // finish drawing before the shot.
    int pictures = 0;
    // The idle face publishes nothing and keeps the state the app starts with; scanning faces set
    // a fixed progress fraction per tab.
    if (face == int(Face::scanning)) {
        if (tab == int(Tab::largeFiles))
            state.clutter()->largeFiles()->setScanState(ScanState::scanning(0.35));
        else if (tab == int(Tab::photos))
            state.clutter()->photos()->setScanState(ScanState::scanning(4 / 7.0));
        else
            state.clutter()->duplicates()->setScanState(DuplicateScanState::scanning(0.45));
    } else if (face >= int(Face::results)) {
        // Results and empty share this path; empty publishes empty lists instead of running a
        // scanner.
        const bool empty = face == int(Face::empty);
        if (tab == int(Tab::largeFiles)) {
            QList<CleanableItem> files = empty ? QList<CleanableItem>{}
                                               : FileScanner(state.services()).findLargeFiles(50'000'000);
            // The fixture holds exactly four files above 50'000'000 bytes.
            QCOMPARE(files.size(), empty ? 0 : 4);
            // One ticked row puts a selection into the shot.
            if (!empty)
                files[1].isSelected = true;
            state.clutter()->largeFiles()->setScanState(ScanState::results(resultsOf(files)));
        } else if (tab == int(Tab::photos)) {
            QList<CleanableItem> photos = empty ? QList<CleanableItem>{} : PhotoScanner(state.services()).scanPhotos();
            // Nine written pictures, the beach copy and broken.jpg make 11 image-named files.
            QCOMPARE(photos.size(), empty ? 0 : 11);
            if (!empty)
                photos[0].isSelected = true;
            // broken.jpg never gets a thumbnail, so 11 photos give 10 ready ones; waiting for 11
            // would time out.
            pictures = int(photos.size()) - 1; // all but the broken one
            state.clutter()->photos()->setScanState(ScanState::results(resultsOf(photos)));
        } else {
            QList<DuplicateGroup> groups = empty ? QList<DuplicateGroup>{}
                                                 : DuplicateScanner(state.services()).findDuplicates();
            // Three groups: the two beach pictures, the two notes.txt files, and the two reports
            // with similar names.
            QCOMPARE(groups.size(), empty ? 0 : 3);
            // Ticks the second copy in the first group.
            if (!empty)
                groups[0].items[1].isSelected = true;
            state.clutter()->duplicates()->setScanState(DuplicateScanState::results(groups));
        }
    }
    // showModule gives the module's screen item; a null result fails the test here.
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    // The tab is chosen after the state is published and the module is shown.
    screen->setProperty("selectedTab", tab);
    // Only photo results draw thumbnails; all of them get up to 10 s to report ready.
    if (pictures > 0)
        QTRY_COMPARE_WITH_TIMEOUT(readyThumbnails(screen), pictures, 10000);
    // The same names as in screenshots_data, so each saved file matches its row name.
    const QStringList tabs{"large-files", "photos", "duplicates"};
    const QStringList faces{"idle", "scanning", "results", "empty"};
    save(main, "clutter-" + tabs[tab] + "-" + faces[face] + (dark ? "-dark" : "-light"));
}

void ClutterScreensTest::thumbnailIds_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("plain") << QByteArray("/home/u/Pictures/beach.jpg");
    QTest::newRow("spaces and hash") << QByteArray("/home/u/My Pictures/#1 ?.jpg");
    // A path holding bytes that are not valid UTF-8; it must come back unchanged.
    QTest::newRow("not UTF-8") << QByteArray("/home/u/caf\xe9/\xff\xfe.png");
    // A newline inside a file name, which the URL must also carry.
    QTest::newRow("line break") << QByteArray("/home/u/a\nb.jpg");
}

// Any path survives the trip through an image URL, byte for byte.
void ClutterScreensTest::thumbnailIds()
{
    QFETCH(QByteArray, path);
    const QUrl url = ThumbnailProvider::urlFor(path);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("image"));
    QCOMPARE(url.host(), QStringLiteral("thumbnail"));
    // QML hands the provider what follows "image://thumbnail/".
    QCOMPARE(ThumbnailProvider::pathFor(url.toString().section('/', 3)), path);
}

void ClutterScreensTest::thumbnailResponses_data()
{
    QTest::addColumn<QByteArray>("name"); // file in the fixture folder; empty: use id
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("expectImage");
    QTest::newRow("picture") << QByteArray("beach.jpg") << QString() << true;
    QTest::newRow("not a picture") << QByteArray("broken.jpg") << QString() << false;
    QTest::newRow("empty file") << QByteArray("empty.png") << QString() << false;
    QTest::newRow("missing file") << QByteArray("gone.jpg") << QString() << false;
    // Percent-encoded dots and slashes as an id; expected to give no image.
    QTest::newRow("id not base64url") << QByteArray() << QStringLiteral("..%2F..%2Fetc") << false;
    // Valid base64 of a path without a leading '/'; expected to give no image.
    QTest::newRow("id of a relative path")
        << QByteArray() << QString::fromLatin1(QByteArray("beach.jpg").toBase64()) << false;
    // An empty id, with no file behind it.
    QTest::newRow("empty id") << QByteArray() << QString() << false;
}

// The provider answers every request, with the picture or with an error
// that leaves the placeholder; nothing hangs or crashes.
void ClutterScreensTest::thumbnailResponses()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, id);
    QFETCH(bool, expectImage);
    FixtureFolder folder;
    // A decodable picture, a file of 'x' bytes and a zero-byte file; gone.jpg is never written,
    // which covers the missing case.
    QVERIFY(writePicture(folder.path() + "/beach.jpg", {1600, 1000}, "#1e90ff", "#ffd700"));
    QVERIFY(testing::writeFile(folder.path() + "/broken.jpg", QByteArray(3000, 'x')));
    QVERIFY(testing::writeFile(folder.path() + "/empty.png", {}));
    // File rows build their id from the real fixture path; id rows keep the id they were given.
    if (!name.isEmpty())
        id = ThumbnailProvider::urlFor(folder.path() + "/" + name).toString().section('/', 3);

    // A fresh cache for each row, so no earlier row's thumbnail can answer this one.
    ThumbnailCache cache;
    ThumbnailProvider provider(cache);
    // The test owns the response and deletes it at scope end; 280 × 280 is the requested bound.
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, QSize(280, 280)));
    QVERIFY(response);
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    // Every row must finish within 10 s, failures included.
    QVERIFY(finished.wait(10000));
    std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
    // An image comes with a texture and an empty error string; a failure gives no texture and a
    // non-empty error.
    QCOMPARE(bool(texture), expectImage);
    QCOMPARE(response->errorString().isEmpty(), expectImage);
    // 1600 × 1000 scaled to fit 280 × 280 keeps its 8:5 ratio: 280 × 175.
    if (expectImage)
        QCOMPARE(texture->image().size(), QSize(280, 175));
}

// A view that stops waiting (scrolled away) ends its own request only:
// another view waiting for the same thumbnail still gets it.
void ClutterScreensTest::cancelledRequestLeavesOthers()
{
    FixtureFolder folder;
    const QByteArray path = folder.path() + "/large.jpg";
    // 4000 × 3000 at 4:3 is expected back as 280 × 210.
    QVERIFY(writePicture(path, {4000, 3000}, "#ff512f", "#dd2476"));
    const QString id = ThumbnailProvider::urlFor(path).toString().section('/', 3);
    ThumbnailCache cache;
    ThumbnailProvider provider(cache);
    // Two requests for the same id and size, both owned by the test.
    std::unique_ptr<QQuickImageResponse> dropped(provider.requestImageResponse(id, QSize(280, 280)));
    std::unique_ptr<QQuickImageResponse> kept(provider.requestImageResponse(id, QSize(280, 280)));
    QSignalSpy droppedFinished(dropped.get(), &QQuickImageResponse::finished);
    QSignalSpy keptFinished(kept.get(), &QQuickImageResponse::finished);

    // Cancelling has to emit finished at once, because a response is released only after finished,
    // as the comment on the next line notes.
    dropped->cancel();
    QCOMPARE(droppedFinished.count(), 1); // the loader lets a response go on finished only
    // The other request still completes with a picture.
    QVERIFY(keptFinished.wait(10000));
    std::unique_ptr<QQuickTextureFactory> texture(kept->textureFactory());
    QVERIFY(texture);
    // 4000 × 3000 scaled to fit 280 × 280 becomes 280 × 210.
    QCOMPARE(texture->image().size(), QSize(280, 210));
    // finished did not fire a second time for the cancelled response once the other one completed.
    QCOMPARE(droppedFinished.count(), 1);
}

// In the grid, a file that is no picture keeps its placeholder while the
// real pictures beside it show their thumbnails.
void ClutterScreensTest::brokenPictureKeepsPlaceholder()
{
    UiFixture fixture;
    const QByteArray pictures = fixture.home() + "/Pictures/";
    // One decodable picture, one file of 'x' bytes and one empty file, all with picture names.
    QVERIFY(writePicture(pictures + "a.jpg", {600, 400}, "#ff0000", "#0000ff"));
    QVERIFY(testing::writeFile(pictures + "b.jpg", QByteArray(4000, 'x')));
    QVERIFY(testing::writeFile(pictures + "c.png", {}));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    // Runs the real photo scan over the fixture home and publishes what it finds.
    state.clutter()->photos()->setScanState(ScanState::results(resultsOf(PhotoScanner(state.services()).scanPhotos())));
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    screen->setProperty("selectedTab", int(Tab::photos));
    QQuickItem *grid = findItem(screen, "photoGrid");
    QVERIFY(grid);
    // All three files are listed, the undecodable ones included.
    QTRY_COMPARE_WITH_TIMEOUT(grid->property("count").toInt(), 3, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(readyThumbnails(grid), 1, 10000);
    // The failed loads have ended by now; they stay placeholders.
    QTest::qWait(300);
    // Checked again after a pause, so a late ready from a failed load would show up as 2 or 3.
    QCOMPARE(readyThumbnails(grid), 1);
    // Lets a frame render with the placeholders in place.
    QVERIFY(waitForFrames(main));
}

void ClutterScreensTest::selectAllLabel_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<bool>>("ticks");
    QTest::addColumn<QString>("expected");
    // The same three rows for each of the two tabs, with the tab's name in the row name.
    for (int tab : {int(Tab::largeFiles), int(Tab::photos)}) {
        const char *name = tab == int(Tab::largeFiles) ? "large files" : "photos";
        QTest::addRow("%s, none ticked", name) << tab << QList<bool>{false, false, false} << "Select All";
        // Two of three ticked still reads Select All: the label turns only once every item is
        // ticked.
        QTest::addRow("%s, all but one", name) << tab << QList<bool>{true, false, true} << "Select All";
        QTest::addRow("%s, all ticked", name) << tab << QList<bool>{true, true, true} << "Deselect All";
    }
}

// The label follows the ticks, including the last tick given by hand.
void ClutterScreensTest::selectAllLabel()
{
    QFETCH(int, tab);
    QFETCH(QList<bool>, ticks);
    QFETCH(QString, expected);
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    QList<CleanableItem> items;
    for (qsizetype i = 0; i < ticks.size(); ++i)
        items.append(item(QStringLiteral("file%1.jpg").arg(i), 60'000'000 - i, ticks[i], "Pictures"));
    // Publishes the same items to the state of the tab under test.
    const auto publish = [&] {
        if (tab == int(Tab::largeFiles))
            state.clutter()->largeFiles()->setScanState(ScanState::results(resultsOf(items)));
        else
            state.clutter()->photos()->setScanState(ScanState::results(resultsOf(items)));
    };
    publish();
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    screen->setProperty("selectedTab", tab);
    // Each tab has its own Select All button, found by objectName.
    QQuickItem *button = findItem(screen, tab == int(Tab::largeFiles) ? "largeFilesSelectAll" : "photosSelectAll");
    QVERIFY(button);
    QCOMPARE(button->property("title").toString(), expected);

    // Ticking the rest by hand turns it to "Deselect All" with the last.
    QVERIFY(waitForFrames(main));
    // Clicks each unticked row in turn, and before each click the label must still read Select
    // All, so it changes only with the last tick. Rows are found as file- or photo- followed by
    // the item name.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].isSelected)
            continue;
        QCOMPARE(button->property("title").toString(), QStringLiteral("Select All"));
        QQuickItem *row = findItem(screen, (tab == int(Tab::largeFiles) ? "file-" : "photo-") + items[i].name);
        QVERIFY(row);
        click(row);
    }
    // QTRY waits for the label to catch up with the last click.
    QTRY_COMPARE(button->property("title").toString(), QStringLiteral("Deselect All"));
    // And the button itself unticks everything.
    click(button);
    QTRY_COMPARE(button->property("title").toString(), QStringLiteral("Select All"));
    // Reads the stored results rather than the UI, to prove the button cleared every tick.
    const ScanResults
        *results = (tab == int(Tab::largeFiles) ? state.clutter()->largeFiles() : state.clutter()->photos())->results();
    QVERIFY(std::none_of(results->items.cbegin(), results->items.cend(), [](const auto &i) { return i.isSelected; }));
}

// Chips list "All", "Photos App", then the other sources sorted; a chip
// narrows the grid and its summary but not the selection figures.
void ClutterScreensTest::photoSourceChips()
{
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    // a and c are ticked; a and d come from Desktop.
    state.clutter()->photos()->setScanState(ScanState::results(resultsOf({
        item("a.jpg", 3'000'000, true, "Desktop"),
        item("b.jpg", 2'000'000, false, "Photos App"),
        item("c.jpg", 1'000'000, true, "Photos App"),
        item("d.jpg", 500'000, false, "Desktop"),
    })));
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    screen->setProperty("selectedTab", int(Tab::photos));
    QObject *shown = screen->property("shownPhotos").value<QObject *>();
    QVERIFY(shown);
    // All first, then Photos App, then the remaining sources sorted, which here is only Desktop.
    QCOMPARE(shown->property("sources").toStringList(), (QStringList{"All", "Photos App", "Desktop"}));
    QCOMPARE(shown->property("count").toInt(), 4);

    QVERIFY(waitForFrames(main));
    // Chips are found as chip- followed by the source name.
    QQuickItem *desktop = findItem(screen, "chip-Desktop");
    QVERIFY(desktop);
    click(desktop);
    QTRY_COMPARE(screen->property("photoSourceFilter").toString(), QStringLiteral("Desktop"));
    // Desktop holds a and d: two photos, 3'000'000 + 500'000 bytes = 3.5 MB.
    QCOMPARE(shown->property("count").toInt(), 2);
    QCOMPARE(findItem(screen, "photoGrid")->property("count").toInt(), 2);
    const QList<QQuickItem *> headlines = visibleItems(screen, "summaryHeadline");
    QCOMPARE(headlines.size(), 1);
    QCOMPARE(headlines[0]->property("text").toString(), QStringLiteral("2 photos — 3.5 MB"));
    const QList<QQuickItem *> selections = visibleItems(screen, "summarySelection");
    QCOMPARE(selections.size(), 1);
    // The selection ignores the chip: a and c stay ticked, 3 + 1 = 4 MB, even though c is hidden.
    QCOMPARE(selections[0]->property("text").toString(), QStringLiteral("2 selected — 4 MB"));
    QCOMPARE(findItem(screen, "chip-Desktop")->property("chosen").toBool(), true);
    QCOMPARE(findItem(screen, "chip-All")->property("chosen").toBool(), false);

    // "Select All" ticks every photo, shown or not.
    click(findItem(screen, "photosSelectAll"));
    // All four ticked: 3 + 2 + 1 + 0.5 = 6.5 MB.
    QTRY_COMPARE(selections[0]->property("text").toString(), QStringLiteral("4 selected — 6.5 MB"));
    const ScanResults *results = state.clutter()->photos()->results();
    QVERIFY(std::all_of(results->items.cbegin(), results->items.cend(), [](const auto &i) { return i.isSelected; }));

    // New results without the chosen source go back to "All".
    state.clutter()->photos()->setScanState(ScanState::results(resultsOf({item("e.png", 10, false, "Downloads")})));
    // The new results have no Desktop photo, so the chip list is rebuilt and the filter falls back
    // to All, which shows the single photo.
    QCOMPARE(shown->property("sources").toStringList(), (QStringList{"All", "Downloads"}));
    QCOMPARE(screen->property("photoSourceFilter").toString(), QStringLiteral("All"));
    QCOMPARE(shown->property("count").toInt(), 1);
}

// The photo grid's tiles, by photo name.
QMap<QString, QQuickItem *> photoTiles(QQuickItem *grid)
{
    // Only visible children count. Cutting the 6-character photo- prefix from the objectName keys
    // each tile by photo name; with a repeated name, only the last tile is kept.
    QMap<QString, QQuickItem *> tiles;
    for (QQuickItem *child : grid->property("contentItem").value<QQuickItem *>()->childItems()) {
        if (child->isVisible() && child->objectName().startsWith("photo-"))
            tiles.insert(child->objectName().mid(6), child);
    }
    return tiles;
}

// The grid keeps a tile only for the photos in view: wherever it is
// scrolled, every photo of the rows in view has its tile in its cell, the
// tiles are no more than those rows and one more hold, and a click ticks the
// photo shown. A photo that stays in view keeps its tile, and fewer photos
// bring the view back to them.
void ClutterScreensTest::photoGridShowsTheRowsInView()
{
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    QList<CleanableItem> items;
    // 203 photos make many rows, so only some of them are in view at a time.
    for (int i = 0; i < 203; ++i)
        items.append(item(QStringLiteral("p%1.jpg").arg(i), 90'000'000 - i, false, "Pictures"));
    state.clutter()->photos()->setScanState(ScanState::results(resultsOf(items)));
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    screen->setProperty("selectedTab", int(Tab::photos));
    QQuickItem *grid = findItem(screen, "photoGrid");
    QVERIFY(grid);
    QVERIFY(waitForFrames(main));
    // Grid geometry is read once; the checks below assume it stays the same while scrolling.
    const int columns = grid->property("columns").toInt();
    const double cellWidth = grid->property("cellWidth").toDouble();
    const double cellHeight = grid->property("cellHeight").toDouble();
    QVERIFY(columns > 1);

    // Works out the rows in view from contentY. For example, cellHeight 200, contentY 100 and
    // height 500 give rows 0 to 2 (endRow 3): each photo in those rows must have a tile at (column
    // × cellWidth, row × cellHeight), and the grid may hold at most 4 rows of tiles.
    const auto verifyView = [&] {
        const double top = grid->property("contentY").toDouble();
        const int firstRow = int(top / cellHeight);
        const int endRow = int(std::ceil((top + grid->height()) / cellHeight));
        const QMap<QString, QQuickItem *> tiles = photoTiles(grid);
        // The last row can be partial, so the range stops at the item count.
        for (int i = firstRow * columns; i < std::min<int>(endRow * columns, items.size()); ++i) {
            QQuickItem *tile = tiles.value(items[i].name);
            QVERIFY2(tile, qPrintable(items[i].name + " has no tile"));
            QCOMPARE(tile->position(), QPointF((i % columns) * cellWidth, (i / columns) * cellHeight));
        }
        QVERIFY(tiles.size() <= (endRow - firstRow + 1) * columns);
    };
    verifyView();
    // Half a row down: the photos still in view keep their tiles.
    const QMap<QString, QQuickItem *> before = photoTiles(grid);
    grid->setProperty("contentY", cellHeight / 2);
    QVERIFY(waitForFrames(main));
    verifyView();
    // items[columns] is the first photo of the second row and stays in view through half a row of
    // scrolling; the same item pointer shows its tile was kept, not rebuilt.
    QCOMPARE(photoTiles(grid).value(items[columns].name), before.value(items[columns].name));
    // A jump to the middle and to the end, then a click on a tile there.
    for (const double y : {cellHeight * 20.3, grid->property("contentHeight").toDouble() - grid->height()}) {
        grid->setProperty("contentY", y);
        QVERIFY(waitForFrames(main));
        verifyView();
    }
    // At the bottom of the list, the last photo's tile is in view.
    QQuickItem *last = photoTiles(grid).value(items.last().name);
    QVERIFY(last);
    click(last);
    QTRY_VERIFY(state.clutter()->photos()->results()->items.last().isSelected);
    // Exactly one photo is ticked, so the click acted on its own tile's photo and on no other.
    QCOMPARE(std::count_if(state.clutter()->photos()->results()->items.cbegin(),
                           state.clutter()->photos()->results()->items.cend(),
                           [](const auto &i) { return i.isSelected; }),
             1);
    // Far fewer photos: the view comes back up to show them.
    items = items.mid(0, 5);
    // Five photos take fewer rows than the current scroll offset, so contentY must return to 0 and
    // the grid must hold exactly five tiles.
    state.clutter()->photos()->setScanState(ScanState::results(resultsOf(items)));
    QVERIFY(waitForFrames(main));
    QCOMPARE(grid->property("contentY").toDouble(), 0.0);
    verifyView();
    QCOMPARE(photoTiles(grid).size(), 5);
}

void ClutterScreensTest::rowMenuActsOnItsRow_data()
{
    QTest::addColumn<int>("tab");
    QTest::addRow("large files") << int(Tab::largeFiles);
    QTest::addRow("photos") << int(Tab::photos);
}

// A row's menu is built when first asked for, by a loader outside the row's
// scope: it must still show and act on its own row, not the first one.
void ClutterScreensTest::rowMenuActsOnItsRow()
{
    QFETCH(int, tab);
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    const QList<CleanableItem> items{item("first.jpg", 90'000'000, false, "Pictures"),
                                     item("second.jpg", 80'000'000, false, "Pictures")};
    if (tab == int(Tab::largeFiles))
        state.clutter()->largeFiles()->setScanState(ScanState::results(resultsOf(items)));
    else
        state.clutter()->photos()->setScanState(ScanState::results(resultsOf(items)));
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    screen->setProperty("selectedTab", tab);
    QVERIFY(waitForFrames(main));
    QQuickItem *row = findItem(screen, (tab == int(Tab::largeFiles) ? "file-" : "photo-") + QString("second.jpg"));
    QVERIFY(row);
    // Right-clicks the row's centre, mapped into window coordinates.
    const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    QTest::mouseClick(main, Qt::RightButton, Qt::NoModifier, centre.toPoint());
    // Exactly one Reveal item in the window means exactly one menu is open.
    QTRY_COMPARE(visibleItems(main->contentItem(), "revealMenuItem").size(), 1);
    // Only the large-files menu shows the path, so photos skip this check.
    if (tab == int(Tab::largeFiles)) {
        const QList<QQuickItem *> path = visibleItems(main->contentItem(), "pathMenuItem");
        QCOMPARE(path.size(), 1);
        // item() gives every finding the path /fixture/ followed by its name.
        QCOMPARE(path.first()->property("text").toString(), QStringLiteral("/fixture/second.jpg"));
    }
    click(visibleItems(main->contentItem(), "revealMenuItem").first());
    // The fixture's desktop records revealed paths, and it must hold this row's path alone.
    QTRY_COMPARE(fixture.desktop().revealed(), QList<QByteArray>{"/fixture/second.jpg"});
}

void ClutterScreensTest::largestBadge_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<int>("largest"); // the copy Keep Largest keeps
    QTest::addColumn<bool>("badged"); // only a strictly largest copy is
    QTest::newRow("largest first") << QList<qint64>{30, 20, 10} << 0 << true;
    QTest::newRow("largest last") << QList<qint64>{10, 20, 30} << 2 << true;
    // Two copies tie at 30, so Keep Largest keeps index 1, the first of them, and no row is
    // badged.
    QTest::newRow("a tie keeps the first, badges none") << QList<qint64>{10, 30, 30, 20} << 1 << false;
    QTest::newRow("all equal") << QList<qint64>{5, 5} << 0 << false;
}

// At most one badge per card, on the right row of the screen.
void ClutterScreensTest::largestBadge()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(int, largest);
    QFETCH(bool, badged);
    // Items are named file0.bin, file1.bin and so on, with the given sizes, all unticked.
    DuplicateGroup group;
    group.id = QStringLiteral("hash:file.bin");
    for (qsizetype i = 0; i < sizes.size(); ++i)
        group.items.append(item(QStringLiteral("file%1.bin").arg(i), sizes[i]));

    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.clutter()->duplicates()->setScanState(DuplicateScanState::results({group}));
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    screen->setProperty("selectedTab", int(Tab::duplicates));
    QVERIFY(waitForFrames(main));
    QQuickItem *groups = findItem(screen, "duplicateGroups");
    QVERIFY(groups);
    const QList<QQuickItem *> badges = visibleItems(groups, "largestBadge");
    QCOMPARE(badges.size(), badged ? 1 : 0);
    if (badged) {
        // The badge's row shows the largest file's name.
        QQuickItem *row = badges[0];
        // Walks up from the badge to the first ancestor that has a name property, which is its
        // row.
        while (row && !row->property("name").isValid())
            row = row->parentItem();
        QVERIFY(row);
        QCOMPARE(row->property("name").toString(), group.items[largest].name);
    }

    // "Keep Largest" ticks every copy but that one.
    click(findItem(groups, "keepLargest"));
    // QTRY waits until the first group differs from the unticked one that was published.
    QTRY_VERIFY(state.clutter()->duplicates()->scanState().payload().first() != group);
    const DuplicateGroup kept = state.clutter()->duplicates()->scanState().payload().first();
    // Every item except the largest is ticked.
    for (qsizetype i = 0; i < kept.items.size(); ++i)
        QCOMPARE(kept.items[i].isSelected, i != largest);
}

void ClutterScreensTest::confirmationTexts_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QByteArray>("messageProperty");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("button");
    // a (3 MB) and c (1 MB) are ticked, giving 2 files and 4 MB on each tab.
    QTest::newRow("large files")
        << int(Tab::largeFiles) << QByteArray("showConfirmation") << QByteArray("confirmationMessage")
        << "This will move 2 files (4 MB) to the Trash. You can recover them from Trash if needed."
        << "Move 2 Files to Trash";
    QTest::newRow("photos") << int(Tab::photos) << QByteArray("showPhotoConfirmation")
                            << QByteArray("photoConfirmationMessage") << "This will move 2 photos (4 MB) to the Trash."
                            << "Move 2 Photos to Trash";
    // For duplicates, a sits in the exact group and c in the similar-name group; both are ticked,
    // so it is still 2 files and 4 MB.
    QTest::newRow("duplicates") << int(Tab::duplicates) << QByteArray("showDuplicateConfirmation")
                                << QByteArray("duplicateConfirmationMessage")
                                << "This will move 2 duplicate files (4 MB) to the Trash."
                                << "Move 2 Files to Trash";
}

// The alerts speak of the ticked files only; the trash button opens them.
void ClutterScreensTest::confirmationTexts()
{
    QFETCH(int, tab);
    QFETCH(QByteArray, flag);
    QFETCH(QByteArray, messageProperty);
    QFETCH(QString, message);
    QFETCH(QString, button);
    UiFixture fixture;
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    const QList<CleanableItem> items{item("a.jpg", 3'000'000, true, "Pictures"), item("b.jpg", 5'000'000),
                                     item("c.jpg", 1'000'000, true, "Desktop")};
    // The same items go to all three tabs, so only the tab under test changes between rows.
    state.clutter()->largeFiles()->setScanState(ScanState::results(resultsOf(items)));
    state.clutter()->photos()->setScanState(ScanState::results(resultsOf(items)));
    state.clutter()->duplicates()->setScanState(
        DuplicateScanState::results({DuplicateGroup{"hash:1", {items[0], items[1]}, DuplicateMatchType::exact},
                                     DuplicateGroup{"name:c", {items[2]}, DuplicateMatchType::similarName}}));
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    screen->setProperty("selectedTab", tab);
    QVERIFY(waitForFrames(main));
    // Indexed by the Tab value, so this order must follow the enum.
    const char *trashButtons[] = {"largeFilesMoveToTrash", "photosMoveToTrash", "duplicatesMoveToTrash"};
    click(findItem(screen, trashButtons[tab]));
    // The flag property shows that tab's alert.
    QTRY_VERIFY(screen->property(flag).toBool());
    QCOMPARE(screen->property(messageProperty).toString(), message);
    // The button text property takes the message property's name with Message replaced by Button,
    // e.g. photoConfirmationMessage → photoConfirmationButton; replace() also changes
    // messageProperty, which is not read again.
    const QByteArray buttonProperty = messageProperty.replace("Message", "Button");
    QCOMPARE(screen->property(buttonProperty).toString(), button);
}

void ClutterScreensTest::symbols_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<bool>("image");
    // The extension is matched without regard to case: JPG still asks for a thumbnail.
    QTest::newRow("upper-case picture") << "IMG_0001.JPG"
                                        << "photo" << true;
    // Only the part after the last dot decides: gz, not tar.
    QTest::newRow("last extension counts") << "backup.tar.gz"
                                           << "doc.zipper" << false;
    // A picture extension earlier in the name does not count; mov gives film and no thumbnail.
    QTest::newRow("picture name, other kind") << "photo.jpg.mov"
                                              << "film" << false;
    QTest::newRow("no extension") << "README"
                                  << "doc.fill" << false;
    // A name ending in a dot is treated like one with no extension.
    QTest::newRow("trailing dot") << "notes."
                                  << "doc.fill" << false;
    QTest::newRow("bundle") << "Calculator.app"
                            << "app.fill" << false;
}

// The symbol of a row without thumbnail and whether a thumbnail is asked for.
void ClutterScreensTest::symbols()
{
    QFETCH(QString, name);
    QFETCH(QString, fileType);
    QFETCH(bool, image);
    // fileTypeIcon gives the symbol shown without a thumbnail; isImageName decides whether a
    // thumbnail is requested.
    QCOMPARE(ClutterSymbols::fileTypeIcon(name), fileType);
    QCOMPARE(ClutterSymbols::isImageName(name), image);
}

void ClutterScreensTest::shownApplications_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("bySize");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("by size, ties keep their order")
        << QString() << true << QStringList{"Calendar", "Calculator", "Zebra", "atlas"};
    QTest::newRow("by name, in collation order")
        << QString() << false << QStringList{"atlas", "Calculator", "Calendar", "Zebra"};
    // CALC matches only Calculator; Calendar contains cal but not calc.
    QTest::newRow("search ignores case") << "CALC" << true << QStringList{"Calculator"};
    // Every name contains an a in either case, so nothing is dropped.
    QTest::newRow("search inside the name") << "a" << false << QStringList{"atlas", "Calculator", "Calendar", "Zebra"};
    QTest::newRow("search without match") << "xyz" << true << QStringList{};
}

void ClutterScreensTest::shownApplications()
{
    QFETCH(QString, search);
    QFETCH(bool, bySize);
    QFETCH(QStringList, expected);
    // Calculator and Zebra tie at 20; sorted by size they keep their input order.
    const QList<CleanableItem> apps{item("Calculator", 20), item("Zebra", 20), item("Calendar", 90), item("atlas", 5)};
    // Sorting by name follows the user's language; test it in English.
    const QLocale previous;
    // English collation puts atlas before Calculator despite the case, as the by-name row expects.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Restores the previous default locale when the test returns, even after a failed QCOMPARE, so
    // later tests keep their locale.
    const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
    QStringList names;
    // shownList is static, so search and sort are checked with no model or window.
    for (const CleanableItem &app : ApplicationListModel::shownList(apps, search, bySize))
        names.append(app.name);
    QCOMPARE(names, expected);
}

// Loading, the list with a kind shown, search from the field, the sort
// picker, and the uninstall alert quoting the name in straight quotes.
void ClutterScreensTest::applicationsScreen_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ClutterScreensTest::applicationsScreen()
{
    QFETCH(bool, dark);
    // Suffix for each saved screenshot name.
    const QString appearance = dark ? "-dark" : "-light";
    UiFixture fixture;
    fixture.preferences().setBool("isDarkMode", dark);
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    main->resize(1100, 760);
    AppState &state = fixture.app().state();
    // Three apps carry a kind in their detail and three have none, which the applicationKind count
    // below relies on.
    const QList<CleanableItem> apps{item("Calculator", 48'000'000),
                                    item("Photo Studio", 912'000'000),
                                    item("Notes", 23'500'000, false, "AppImage"),
                                    item("Chat", 310'000'000, false, "Flatpak"),
                                    item("Office", 640'000'000, false, "Flatpak (system)"),
                                    item("Terminal", 9'100'000)};
    // A list published while loading is true gives the loading face for the first shot.
    state.applications()->setList(apps);
    state.applications()->setLoading(true);
    QQuickItem *screen = showModule(main, state, AppModule::applications);
    QVERIFY(screen);
    save(main, "applications-loading" + appearance);

    state.applications()->setLoading(false);
    QObject *shown = screen->property("shown").value<QObject *>();
    QVERIFY(shown);
    QCOMPARE(shown->property("count").toInt(), 6);
    QVERIFY(waitForFrames(main));
    // Three of six rows show their kind: AppImage, Flatpak and Flatpak (system).
    QCOMPARE(visibleItems(screen, "applicationKind").size(), 3);
    save(main, "applications-list" + appearance);

    // Typing in the field narrows the list; clearing it brings all back.
    QQuickItem *field = findItem(screen, "applicationSearch");
    QVERIFY(field);
    click(field);
    // Iterating the QByteArray yields its four letters, with no terminating zero.
    for (char key : QByteArray("CALC"))
        QTest::keyClick(main, key);
    // QTRY waits for the typed text to reach the screen's searchText.
    QTRY_COMPARE(screen->property("searchText").toString(), QStringLiteral("CALC"));
    QCOMPARE(shown->property("count").toInt(), 1);
    // Only Calculator is left, at 48'000'000 bytes, shown as 48 MB.
    QCOMPARE(findItem(screen, "applicationCount")->property("text").toString(), QStringLiteral("1 application"));
    QCOMPARE(findItem(screen, "applicationTotal")->property("text").toString(), QStringLiteral("Total: 48 MB"));
    // Four backspaces erase the four typed letters.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(main, Qt::Key_Backspace);
    QTRY_COMPARE(shown->property("count").toInt(), 6);

    QQuickItem *byName = findItem(screen, "segment-Name");
    QVERIFY(byName);
    click(byName);
    QTRY_COMPARE(screen->property("sortBySize").toBool(), false);
    // Reads the first row of the shown model directly, by role, rather than from the view.
    QModelIndex first = qobject_cast<QAbstractItemModel *>(shown)->index(0, 0);
    // By name, Calculator comes before Chat and the rest.
    QCOMPARE(first.data(ApplicationListModel::NameRole).toString(), QStringLiteral("Calculator"));
    click(findItem(screen, "segment-Size"));
    QTRY_COMPARE(screen->property("sortBySize").toBool(), true);
    first = qobject_cast<QAbstractItemModel *>(shown)->index(0, 0);
    // By size, Photo Studio at 912 MB comes first.
    QCOMPARE(first.data(ApplicationListModel::NameRole).toString(), QStringLiteral("Photo Studio"));

    // The menu's "Move to Trash" asks first; Cancel clears the choice.
    QVERIFY(waitForFrames(main));
    QQuickItem *menuButton = findItem(screen, "applicationMenuButton");
    QVERIFY(menuButton);
    click(menuButton);
    // QTRY repeats until a frame has rendered with the menu open.
    QTRY_VERIFY(waitForFrames(main));
    save(main, "applications-menu" + appearance);
    // Escape closes the menu; QTRY waits until its uninstall item is gone before the next menu
    // opens.
    QTest::keyClick(main, Qt::Key_Escape);
    QTRY_VERIFY(visibleItems(main->contentItem(), "uninstallMenuItem").isEmpty());
    // A system-wide Flatpak is the administrator's: its menu cannot remove it.
    click(findItem(findItem(screen, "application-Office"), "applicationMenuButton"));
    QTRY_COMPARE(visibleItems(main->contentItem(), "openMenuItem").size(), 1);
    QVERIFY(visibleItems(main->contentItem(), "uninstallMenuItem").isEmpty());
    QTest::keyClick(main, Qt::Key_Escape);
    // Sets the app to trash directly rather than through the menu, as a map of id, name and size.
    screen->setProperty(
        "appToTrash",
        QVariantMap{{"id", apps[1].id.toString(QUuid::WithoutBraces)}, {"name", apps[1].name}, {"size", apps[1].size}});
    screen->setProperty("showTrashConfirmation", true);
    // The name appears in straight double quotes and the size as 912 MB.
    QCOMPARE(screen->property("confirmationMessage").toString(),
             QStringLiteral("Move \"Photo Studio\" (912 MB) to Trash? You can recover it from Trash if needed."));
    save(main, "applications-uninstall" + appearance);

    // An empty list with loading false gives the empty face for the last shot; the alert is closed
    // before it is taken.
    state.applications()->setList({});
    QCOMPARE(shown->property("count").toInt(), 0);
    screen->setProperty("showTrashConfirmation", false);
    save(main, "applications-empty" + appearance);
}

// From the idle face to the Trash: scan, "Select All Duplicates", confirm.
// One copy of every group stays; nothing else on disk changes.
// Select All ticks the extra copies of identical files only. The two
// reports of one name hold different text: their card says so, offers no
// Keep Largest and counts nothing recoverable; the user ticks one by hand.
void ClutterScreensTest::duplicatesToTrash()
{
    UiFixture fixture;
    QVERIFY(fillHome(fixture.home()));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    screen->setProperty("selectedTab", int(Tab::duplicates));
    // waitFor runs the scan coroutine to completion before the checks below.
    QCoro::waitFor(state.clutter()->duplicates()->scan());
    QCOMPARE(state.clutter()->duplicates()->scanState().payload().size(), 3);
    QVERIFY(waitForFrames(main));
    // The screen's duplicates object holds the summary figures checked here.
    QObject *duplicates = screen->property("duplicates").value<QObject *>();
    // Only the copies of identical files count as recoverable.
    const qint64 beach = QFileInfo(QFile::decodeName(fixture.home() + "/Pictures/beach.jpg")).size();
    // One notes copy (40'000 bytes) plus one beach copy; the reports, whose contents differ, add
    // nothing.
    QCOMPARE(duplicates->property("recoverableSize").toLongLong(), 40'000 + beach);

    QQuickItem *groups = findItem(screen, "duplicateGroups");
    // The similar-name group is the last: scrolled into view as a user would.
    QMetaObject::invokeMethod(groups, "positionViewAtEnd");
    QVERIFY(waitForFrames(main));
    QQuickItem *reportRow = findItem(groups, "duplicate-report (1).pdf");
    QVERIFY(reportRow);
    QQuickItem *card = reportRow;
    // Walks up from the row to the first ancestor with a non-empty matchText, which is the card.
    while (card && card->property("matchText").toString().isEmpty())
        card = card->parentItem();
    QVERIFY(card);
    QCOMPARE(card->property("matchText").toString(), QString::fromUtf8("Similar Name \u2014 contents differ"));
    QVERIFY(!findItem(card, "keepLargest")->isVisible());
    QVERIFY(!findItem(card, "recoverableText")->isVisible());
    QVERIFY(visibleItems(card, "largestBadge").isEmpty());
    // Rows in this card still show their modified text.
    QVERIFY(!findItem(reportRow, "modifiedText")->property("text").toString().isEmpty());

    click(findItem(screen, "selectAllDuplicates"));
    // Select All ticks one copy in each of the two identical groups and nothing in the reports'
    // group.
    QTRY_COMPARE(duplicates->property("selectedCount").toInt(), 2);
    // Still in view once the selection changed the summary above.
    QMetaObject::invokeMethod(groups, "positionViewAtEnd");
    QVERIFY(waitForFrames(main));
    reportRow = findItem(groups, "duplicate-report (1).pdf");
    // The row's bottom edge must lie inside the window, so the click lands on it.
    QVERIFY(reportRow->mapToScene({0, reportRow->height()}).y() <= main->height());
    click(reportRow);
    // Ticking report (1).pdf by hand makes three.
    QTRY_COMPARE(duplicates->property("selectedCount").toInt(), 3);
    click(findItem(screen, "duplicatesMoveToTrash"));
    QTRY_VERIFY(screen->property("showDuplicateConfirmation").toBool());
    QVERIFY(waitForFrames(main));
    const QList<QQuickItem *> confirm = visibleItems(main->contentItem(), "confirmButton");
    QCOMPARE(confirm.size(), 1);
    // Confirms in the alert, where exactly one confirm button is visible.
    click(confirm.first());
    QTRY_VERIFY(!screen->property("showDuplicateConfirmation").toBool());
    // After the move, no group is left in the results.
    QTRY_COMPARE(state.clutter()->duplicates()->scanState().payload().size(), 0);

    const QByteArray home = fixture.home();
    // != on the two existence checks means exactly one copy remains, whichever was kept.
    QVERIFY(testing::entryExists(home + "/Pictures/beach.jpg")
            != testing::entryExists(home + "/Downloads/beach copy.jpg"));
    QVERIFY(testing::entryExists(home + "/Desktop/notes.txt") != testing::entryExists(home + "/Documents/notes.txt"));
    // Only the hand-ticked report was moved; report.pdf stays.
    QVERIFY(testing::entryExists(home + "/Documents/report.pdf"));
    QVERIFY(!testing::entryExists(home + "/Documents/report (1).pdf"));
    // Files outside every ticked group are left in place.
    for (const char *untouched : {"/Pictures/forest.jpg", "/Movies/holiday.mkv", "/Downloads/broken.jpg"})
        QVERIFY(testing::entryExists(home + untouched));
}

// Shown with no applications, the screen loads them; the row menu's
// "Move to Trash" asks, and confirming moves the bundle and drops the row.
void ClutterScreensTest::applicationsLoadAndUninstall()
{
    UiFixture fixture;
    // A bundle under the fixture's system root, with one 70'000-byte file inside.
    const QByteArray bundle = fixture.systemRoot() + "/Applications/Calculator.app";
    QVERIFY(testing::writeFile(bundle + "/Contents/MacOS/calculator", QByteArray(70'000, 'c')));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    QQuickItem *screen = showModule(main, state, AppModule::applications);
    QVERIFY(screen);
    QObject *shown = screen->property("shown").value<QObject *>();
    // No list is published, so the screen must load the single bundle by itself within 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(shown->property("count").toInt(), 1, 10000);
    // Loading must also end, not just the row appear.
    QTRY_VERIFY(!state.applications()->loading());
    QVERIFY(waitForFrames(main));

    click(findItem(screen, "applicationMenuButton"));
    QVERIFY(waitForFrames(main));
    const QList<QQuickItem *> trash = visibleItems(main->contentItem(), "uninstallMenuItem");
    QCOMPARE(trash.size(), 1);
    click(trash.first());
    QTRY_VERIFY(screen->property("showTrashConfirmation").toBool());
    // Only the start is checked; the size in parentheses is not.
    QVERIFY(screen->property("confirmationMessage").toString().startsWith("Move \"Calculator\" ("));
    QVERIFY(waitForFrames(main));
    const QList<QQuickItem *> confirm = visibleItems(main->contentItem(), "confirmButton");
    QCOMPARE(confirm.size(), 1);
    click(confirm.first());
    // Confirming drops the row from the shown list and closes the alert.
    QTRY_COMPARE(shown->property("count").toInt(), 0);
    QVERIFY(!screen->property("showTrashConfirmation").toBool());
    // The whole bundle folder is gone from its place.
    QVERIFY(!testing::entryExists(bundle));
}

// An application's menu hides that application only: its folder, which the
// others share, is never offered.
void ClutterScreensTest::hideOneApplication()
{
    UiFixture fixture;
    // Two bundles in the same Applications folder.
    for (const char *name : {"Calculator", "Notes"}) {
        QVERIFY(testing::writeFile(fixture.systemRoot() + "/Applications/" + name + ".app/Contents/MacOS/binary",
                                   QByteArray(70'000, 'c')));
    }
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    QQuickItem *screen = showModule(main, state, AppModule::applications);
    QVERIFY(screen);
    QObject *shown = screen->property("shown").value<QObject *>();
    QTRY_COMPARE_WITH_TIMEOUT(shown->property("count").toInt(), 2, 10000);
    QTRY_VERIFY(!state.applications()->loading());
    QVERIFY(waitForFrames(main));

    QQuickItem *calculator = findItem(screen, "application-Calculator");
    QVERIFY(calculator);
    click(findItem(calculator, "applicationMenuButton"));
    QVERIFY(waitForFrames(main));
    // No folder-wide options are offered, since excluding the folder would hide both apps.
    QVERIFY(visibleItems(main->contentItem(), "excludeFolderMenuItem").isEmpty());
    QVERIFY(visibleItems(main->contentItem(), "neverShowMenuItem").isEmpty());
    const QList<QQuickItem *> hide = visibleItems(main->contentItem(), "hideApplicationMenuItem");
    QCOMPARE(hide.size(), 1);
    QCOMPARE(hide.first()->property("text").toString(), "Hide This Application");
    click(hide.first());
    QTRY_COMPARE(shown->property("count").toInt(), 1);
    // Exactly Calculator's bundle path is excluded, not the Applications folder.
    QCOMPARE(state.exclusions()->paths(), QList<QByteArray>{fixture.systemRoot() + "/Applications/Calculator.app"});
    // Notes is still listed.
    QVERIFY(findItem(screen, "application-Notes"));
}

void ClutterScreensTest::everyTabCanScanAgain_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("large files") << int(Tab::largeFiles);
    QTest::newRow("photos") << int(Tab::photos);
    QTest::newRow("duplicates") << int(Tab::duplicates);
}

// After a scan, stopped or not, each tab offers "Scan Again", which scans.
void ClutterScreensTest::everyTabCanScanAgain()
{
    QFETCH(int, tab);
    UiFixture fixture;
    QVERIFY(fillHome(fixture.home()));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    QQuickItem *screen = showModule(main, state, AppModule::myClutter);
    QVERIFY(screen);
    screen->setProperty("selectedTab", tab);
    ClutterState &clutter = *state.clutter();
    // The tab's state object, held as a QObject for the spy below.
    QObject *list = tab == int(Tab::largeFiles) ? static_cast<QObject *>(clutter.largeFiles())
        : tab == int(Tab::photos)               ? static_cast<QObject *>(clutter.photos())
                                                : static_cast<QObject *>(clutter.duplicates());
    // Runs the tab's own scan to completion through its coroutine.
    const auto scan = [&] {
        if (tab == int(Tab::largeFiles))
            QCoro::waitFor(clutter.scanLargeFiles());
        else if (tab == int(Tab::photos))
            QCoro::waitFor(clutter.scanPhotoLibrary());
        else
            QCoro::waitFor(clutter.duplicates()->scan());
    };
    scan();
    QVERIFY(waitForFrames(main));
    // Exactly one Scan Again button is visible after the scan.
    const QList<QQuickItem *> again = visibleItems(main->contentItem(), "clutterScanAgain");
    QCOMPARE(again.size(), 1);
    // A string-based SIGNAL is used because list is only a QObject here; the spy starts after the
    // first scan, so it counts only the rescan's changes.
    QSignalSpy changed(list, SIGNAL(scanStateChanged()));
    click(again.first());
    QTRY_VERIFY(changed.count() >= 2); // scanning, then results
    // Waits until the app reports no scan running.
    QTRY_VERIFY(!state.isScanning());
}

// Duplicates moved to the Trash and put back are listed again.
void ClutterScreensTest::putBackShowsTheFilesAgain()
{
    UiFixture fixture;
    QVERIFY(fillHome(fixture.home()));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    state.setPaceScale(0);
    DuplicatesState &duplicates = *state.clutter()->duplicates();
    QCoro::waitFor(duplicates.scan());
    // Three groups, as in duplicatesToTrash.
    QCOMPARE(duplicates.scanState().payload().size(), 3);
    // Select All ticks the extra copies in the two identical groups, and trashing them removes
    // those groups.
    duplicates.selectAll();
    duplicates.trashSelected();
    QCOMPARE(duplicates.scanState().payload().size(), 1); // the reports of one name

    // The trash left exactly one removal session.
    const QVariantList sessions = state.recentlyRemoved()->sessions();
    QCOMPARE(sessions.size(), 1);
    // Puts back that session, named by the id in its map.
    state.recentlyRemoved()->putBackSession(sessions.first().toMap().value("id").toString());
    // payload() is read only when results exist, and 0 is used otherwise; all three groups must
    // come back.
    QTRY_COMPARE(duplicates.scanState().hasResults() ? duplicates.scanState().payload().size() : 0, 3);
}

// QTEST_MAIN creates the application object and runs every private slot in declaration order.
QTEST_MAIN(ClutterScreensTest)
#include "tst_clutter_screens.moc"
