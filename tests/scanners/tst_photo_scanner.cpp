#include "scanners/PhotoScanner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuvrel;

namespace {

const QString kLibrary = QStringLiteral("Pictures/Photos Library.photoslibrary");

struct FixtureHome
{
    QTemporaryDir dir;
    PlatformServices services;

    FixtureHome() { services.locations = Locations::at(QFile::encodeName(dir.path())); }
    void write(const QString &relative, qint64 size) const
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'p'));
    }
    QList<CleanableItem> scan(QList<double> *progress = nullptr) const
    {
        return PhotoScanner(services).scanPhotos([progress](double value) {
            if (progress)
                progress->append(value);
        });
    }
};

} // namespace

class PhotoScannerTest : public QObject
{
    Q_OBJECT
private slots:
    void fileIsReportedWithItsSource_data();
    void fileIsReportedWithItsSource();
    void libraryOriginalsAreReportedOnceLargestFirst();
    void progressStepsThroughTheSources_data();
    void progressStepsThroughTheSources();
};

void PhotoScannerTest::fileIsReportedWithItsSource_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("detail"); // empty: not reported
    QTest::newRow("upper-case extension") << "Desktop/holiday.HEIC"
                                          << "Desktop";
    QTest::newRow("nested folder") << "Documents/trip/2023/IMG_0001.JPG"
                                   << "Documents";
    QTest::newRow("downloads") << "Downloads/scan.tiff"
                               << "Downloads";
    QTest::newRow("movies") << "Movies/poster.webp"
                            << "Movies";
    QTest::newRow("music") << "Music/cover.png"
                           << "Music";
    QTest::newRow("raw") << "Pictures/shot.nef"
                         << "Pictures";
    QTest::newRow("library originals") << kLibrary + "/originals/A/IMG_2.jpeg"
                                       << "Photos App";
    QTest::newRow("text file") << "Desktop/notes.txt"
                               << "";
    QTest::newRow("video") << "Movies/clip.mov"
                           << "";
    QTest::newRow("no extension") << "Pictures/jpg"
                                  << "";
    QTest::newRow("hidden folder") << "Downloads/.cache/a.jpg"
                                   << "";
    QTest::newRow("hidden file") << "Pictures/.thumb.png"
                                 << "";
    QTest::newRow("application bundle") << "Downloads/Viewer.app/Contents/icon.png"
                                        << "";
    QTest::newRow("library outside originals") << kLibrary + "/resources/derived.jpg"
                                               << "";
    QTest::newRow("hidden in originals") << kLibrary + "/originals/.tmp/x.jpg"
                                         << "";
    QTest::newRow("outside the folders") << "Library/wallpaper.jpg"
                                         << "";
}

void PhotoScannerTest::fileIsReportedWithItsSource()
{
    QFETCH(QString, file);
    QFETCH(QString, detail);
    FixtureHome home;
    home.write(file, 42);
    const QList<CleanableItem> photos = home.scan();
    if (detail.isEmpty()) {
        QCOMPARE(photos.size(), 0);
        return;
    }
    QCOMPARE(photos.size(), 1);
    const CleanableItem &photo = photos.first();
    QCOMPARE(photo.path, QFile::encodeName(home.dir.filePath(file)));
    QCOMPARE(photo.name, QFileInfo(file).fileName());
    QCOMPARE(photo.size, 42);
    QCOMPARE(photo.detail, detail);
    QCOMPARE(photo.category, Category::photo);
    QCOMPARE(photo.safetyLevel, SafetyLevel::safe);
    QVERIFY(!photo.isSelected);
    QVERIFY(!photo.lastAccessed);
}

void PhotoScannerTest::libraryOriginalsAreReportedOnceLargestFirst()
{
    FixtureHome home;
    home.write(kLibrary + "/originals/B/big.heic", 500);
    home.write("Desktop/empty.png", 0); // no minimum size
    home.write("Downloads/first.jpg", 100);
    home.write("Desktop/second.jpg", 100);
    home.write("Pictures/third.gif", 300);
    QStringList order;
    for (const CleanableItem &photo : home.scan())
        order << photo.name + "@" + photo.detail;
    QCOMPARE(order,
             (QStringList{"big.heic@Photos App", "third.gif@Pictures", "first.jpg@Downloads", "second.jpg@Desktop",
                          "empty.png@Desktop"}));
}

void PhotoScannerTest::progressStepsThroughTheSources_data()
{
    QTest::addColumn<bool>("withLibrary");
    QTest::newRow("no library") << false;
    QTest::newRow("library") << true;
}

void PhotoScannerTest::progressStepsThroughTheSources()
{
    QFETCH(bool, withLibrary);
    FixtureHome home;
    if (withLibrary)
        home.write(kLibrary + "/originals/x.jpg", 1);
    QList<double> progress;
    home.scan(&progress);
    // Nine personal folders and the library.
    QList<double> expected;
    for (int step = 0; step < 10; ++step)
        expected << step / 10.0;
    expected << 1.0;
    QCOMPARE(progress, expected);
}

QTEST_GUILESS_MAIN(PhotoScannerTest)
#include "tst_photo_scanner.moc"
