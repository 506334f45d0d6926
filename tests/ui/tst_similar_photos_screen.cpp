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

QTEST_MAIN(SimilarPhotosScreenTest)
#include "tst_similar_photos_screen.moc"
