#include "support/FileFixture.h"
#include "support/Screenshots.h"
#include "support/UiFixture.h"

#include <QCoroTask>
#include <QDir>
#include <QPainter>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

// My Clutter → Photos → "Similar": groups of look-alike photos from a
// fixture home, Keep Best, and the move to the Trash through the photo flow.
class SimilarPhotosScreenTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(screenshotFolder())); }
    void groupsKeepBestAndTrash_data();
    void groupsKeepBestAndTrash();
    void keepBestKeepsTheOriginalAndTilesShowTheirFolder();
};

namespace {

// Soft shapes on a gradient, different for each hue.
QImage picture(QSize size, int hue)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 180, 240));
    gradient.setColorAt(1, QColor::fromHsv((hue + 150) % 360, 200, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(QColor::fromHsv((hue + 70 * i) % 360, 160, 255, 190));
        const int r = size.width() / (4 + i);
        painter.drawEllipse(QPoint(size.width() * ((hue / 40 + i) % 5 + 1) / 6, size.height() * ((i % 2) + 1) / 3), r,
                            r);
    }
    return image;
}

bool save(const QImage &image, const QByteArray &path, int quality)
{
    return testing::makeFolder(path.left(path.lastIndexOf('/')))
        && image.save(QFile::decodeName(path), nullptr, quality);
}

QImage brighter(const QImage &image)
{
    QImage out = image;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = QColor(line[x]).lighter(115).rgb();
    }
    return out;
}

QStringList selectedNames(const FindingList &photos)
{
    QStringList names;
    for (const CleanableItem &item : photos.results()->items) {
        if (item.isSelected)
            names.append(item.name);
    }
    names.sort();
    return names;
}

} // namespace

void SimilarPhotosScreenTest::groupsKeepBestAndTrash_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void SimilarPhotosScreenTest::groupsKeepBestAndTrash()
{
    QFETCH(bool, dark);
    UiFixture fixture;
    const QByteArray home = fixture.home();
    const QImage beach = picture({1600, 1000}, 200);
    const QImage forest = picture({1200, 1600}, 100);
    QVERIFY(save(beach, home + "/Pictures/beach.jpg", 90));
    QVERIFY(save(beach.scaled(800, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                 home + "/Downloads/beach small.jpg", 70));
    QVERIFY(save(forest, home + "/Pictures/forest.jpg", 80));
    QVERIFY(save(brighter(forest), home + "/Desktop/forest bright.jpg", 95));
    QVERIFY(save(picture({900, 900}, 10), home + "/Pictures/sunset.png", -1));
    fixture.preferences().setBool("isDarkMode", dark);
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    main->resize(1100, 760);
    AppState &state = fixture.app().state();
    ClutterState &clutter = *state.clutter();
    QCoro::waitFor(clutter.scanPhotoLibrary());
    QCOMPARE(clutter.photos()->results()->items.size(), 5);

    state.setSelectedModule(AppModule::myClutter);
    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    QVERIFY(screen);
    screen->setProperty("selectedTab", 1);
    QVERIFY(waitForFrames(main));
    QQuickItem *chip = findItem(screen, "chip-Similar");
    QVERIFY(chip);
    click(chip);
    QTRY_VERIFY(screen->property("showsSimilarPhotos").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(clutter.similarPhotos()->phase(), SimilarPhotosState::Phase::ready, 20000);
    QCOMPARE(clutter.similarPhotos()->groupCount(), 2);
    QTRY_VERIFY(findItem(screen, "similar-beach small.jpg"));
    QVERIFY(!findItem(screen, "similar-sunset.png"));
    QVERIFY(!findItem(screen, "photoGrid")->isVisible());

    // The best of each group: the most pixels, then the larger file.
    click(findItem(screen, "similarKeepBest"));
    QTRY_COMPARE(selectedNames(*clutter.photos()), (QStringList{"beach small.jpg", "forest.jpg"}));
    saveScreenshot(main, dark ? "clutter-photos-similar-dark" : "clutter-photos-similar-light");

    clutter.trashSelectedPhotos();
    QVERIFY(!testing::entryExists(home + "/Downloads/beach small.jpg"));
    QVERIFY(!testing::entryExists(home + "/Pictures/forest.jpg"));
    QVERIFY(testing::entryExists(home + "/Pictures/beach.jpg"));
    QVERIFY(testing::entryExists(home + "/.local/share/Trash/files/forest.jpg"));
    // Each group is left with one photo, so none is shown.
    QTRY_VERIFY(!findItem(screen, "similar-beach.jpg"));
}

// Of two equal pictures Keep Best keeps the original, not "(1)"; photos of
// one name are told apart by the folder under each tile.
void SimilarPhotosScreenTest::keepBestKeepsTheOriginalAndTilesShowTheirFolder()
{
    UiFixture fixture;
    const QByteArray home = fixture.home();
    const QImage harbour = picture({1200, 800}, 40);
    QVERIFY(save(harbour, home + "/Pictures/IMG_1025 (1).jpg", 85));
    QVERIFY(
        testing::writeFile(home + "/Pictures/IMG_1025.jpg", testing::readFile(home + "/Pictures/IMG_1025 (1).jpg")));
    const QImage meadow = picture({1000, 1400}, 300);
    QVERIFY(save(meadow, home + "/Pictures/2024/IMG_1001.jpg", 90));
    QVERIFY(save(brighter(meadow), home + "/Pictures/2025/IMG_1001.jpg", 90));
    QQuickWindow *main = fixture.start();
    QVERIFY(main);
    AppState &state = fixture.app().state();
    ClutterState &clutter = *state.clutter();
    QCoro::waitFor(clutter.scanPhotoLibrary());
    state.setSelectedModule(AppModule::myClutter);
    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    QVERIFY(screen);
    screen->setProperty("selectedTab", 1);
    QVERIFY(waitForFrames(main));
    click(findItem(screen, "chip-Similar"));
    QTRY_COMPARE_WITH_TIMEOUT(clutter.similarPhotos()->phase(), SimilarPhotosState::Phase::ready, 20000);
    QCOMPARE(clutter.similarPhotos()->groupCount(), 2);
    QVERIFY(waitForFrames(main));

    QStringList folders;
    for (QQuickItem *tile : visibleItems(screen, "similar-IMG_1001.jpg"))
        folders << findItem(tile, "photoFolder")->property("text").toString();
    folders.sort();
    QCOMPARE(folders.size(), 2);
    QVERIFY2(folders[0].endsWith("Pictures/2024") && folders[1].endsWith("Pictures/2025"),
             qPrintable(folders.join(", ")));

    click(findItem(screen, "similarKeepBest"));
    QTRY_VERIFY(selectedNames(*clutter.photos()).contains("IMG_1025 (1).jpg"));
    QVERIFY(!selectedNames(*clutter.photos()).contains("IMG_1025.jpg"));
}

QTEST_MAIN(SimilarPhotosScreenTest)
#include "tst_similar_photos_screen.moc"
