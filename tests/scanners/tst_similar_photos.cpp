#include "app/SimilarPhotosState.h"
#include "platform/FileCatalog.h"
#include "platform/HashCache.h"
#include "scanners/ContentHasher.h"
#include "scanners/ExifTags.h"
#include "scanners/PerceptualHash.h"
#include "scanners/PhotoFacts.h"
#include "scanners/SimilarHashGroups.h"
#include "scanners/SimilarPhotos.h"
#include "support/FileFixture.h"

#include <QBuffer>
#include <QCoroTask>
#include <QSignalSpy>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <numeric>
#include <sys/stat.h>

using namespace nuvrel;

namespace {

using TagTexts = QList<std::pair<quint16, QByteArray>>;

// A smooth scene of overlapping waves, different for every seed:
// like a photograph, most of its energy is in low frequencies.
QImage scene(quint32 seed, int width = 480, int height = 360)
{
    QRandomGenerator random(seed);
    struct Wave
    {
        double fx, fy, phase, weight[3];
    };
    std::vector<Wave> waves(8);
    for (Wave &w : waves) {
        const double cx = random.bounded(3.0), cy = random.bounded(3.0);
        w = {cx / width, cy / height, random.bounded(6.3), {}};
        // Slower waves are stronger, as in most pictures.
        for (double &weight : w.weight)
            weight = (random.bounded(60.0) - 30) / (1 + cx + cy);
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double channel[3] = {128, 128, 128};
            for (const Wave &w : waves) {
                const double s = std::sin(2 * M_PI * (w.fx * x + w.fy * y) + w.phase);
                for (int c = 0; c < 3; ++c)
                    channel[c] += w.weight[c] * s;
            }
            const auto clamp = [](double v) { return std::clamp(int(v), 0, 255); };
            line[x] = qRgb(clamp(channel[0]), clamp(channel[1]), clamp(channel[2]));
        }
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage brightened(const QImage &image, double factor)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const auto up = [factor](int v) { return std::min(255, int(v * factor)); };
            line[x] = qRgb(up(qRed(line[x])), up(qGreen(line[x])), up(qBlue(line[x])));
        }
    }
    return out;
}

quint64 hashOf(const QImage &image)
{
    const std::optional<quint64> hash = perceptualHash(image);
    return hash.value_or(0);
}

// An EXIF block as cameras write it: IFD0 with the given ASCII tags and an
// orientation, and a pointer to an EXIF folder with the date taken.
class ExifBuilder
{
public:
    explicit ExifBuilder(bool littleEndian) : m_little(littleEndian) {}

    QByteArray tiff(const TagTexts &ifd0Text, quint16 orientation, const QByteArray &dateTaken) const
    {
        // Layout: header (8), IFD0, EXIF IFD, then the values.
        const int ifd0Entries = int(ifd0Text.size()) + 1 + (dateTaken.isEmpty() ? 0 : 1);
        const quint32 ifd0 = 8;
        const quint32 exifIfd = ifd0 + 2 + 12 * ifd0Entries + 4;
        quint32 values = exifIfd + (dateTaken.isEmpty() ? 0 : 2 + 12 + 4);
        QByteArray head = m_little ? QByteArray("II") : QByteArray("MM");
        head += u16(42) + u32(ifd0);
        QByteArray valueArea;
        const auto entry = [&](quint16 tag, quint16 type, quint32 count, const QByteArray &value) {
            QByteArray e = u16(tag) + u16(type) + u32(count);
            if (value.size() <= 4) {
                e += value + QByteArray(4 - value.size(), '\0');
            } else {
                e += u32(values + quint32(valueArea.size()));
                valueArea += value;
            }
            return e;
        };
        QByteArray first = u16(quint16(ifd0Entries));
        for (const auto &[tag, text] : ifd0Text)
            first += entry(tag, 2, quint32(text.size() + 1), text + '\0');
        first += entry(0x0112, 3, 1, u16(orientation));
        if (!dateTaken.isEmpty())
            first += entry(0x8769, 4, 1, u32(exifIfd));
        first += u32(0);
        QByteArray second;
        if (!dateTaken.isEmpty())
            second = u16(1) + entry(0x9003, 2, quint32(dateTaken.size() + 1), dateTaken + '\0') + u32(0);
        return head + first + second + valueArea;
    }

    static QByteArray intoJpeg(const QByteArray &jpeg, const QByteArray &tiff)
    {
        const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
        const int length = int(payload.size()) + 2;
        QByteArray segment("\xff\xe1", 2);
        segment += char(length >> 8);
        segment += char(length & 0xff);
        return jpeg.left(2) + segment + payload + jpeg.mid(2);
    }

private:
    QByteArray u16(quint16 v) const
    {
        QByteArray b(2, '\0');
        b[m_little ? 0 : 1] = char(v & 0xff);
        b[m_little ? 1 : 0] = char(v >> 8);
        return b;
    }
    QByteArray u32(quint32 v) const
    {
        return m_little ? u16(quint16(v)) + u16(quint16(v >> 16)) : u16(quint16(v >> 16)) + u16(quint16(v));
    }

    bool m_little;
};

CleanableItem photoAt(const QByteArray &path)
{
    CleanableItem item;
    item.path = path;
    item.name = QString::fromUtf8(fileName(path));
    item.category = Category::photo;
    if (const std::optional<FileIdentity> identity = FileIdentity::ofPath(path)) {
        item.identity = identity;
        item.size = identity->size;
    }
    return item;
}

Locations locationsIn(const QTemporaryDir &dir)
{
    Locations locations;
    locations.home = QFile::encodeName(dir.path()) + "/home";
    locations.cacheHome = QFile::encodeName(dir.path()) + "/cache";
    locations.systemRoot = "/";
    return locations;
}

QSet<QString> namesIn(const SimilarPhotoGroup &group)
{
    QSet<QString> names;
    for (const SimilarPhoto &photo : group.photos)
        names.insert(photo.item.name);
    return names;
}

} // namespace

class SimilarPhotosTest : public QObject
{
    Q_OBJECT
private slots:
    void editedCopiesHashClose_data();
    void editedCopiesHashClose();
    void unrelatedScenesHashFar();
    void groupsMatchEveryPairWithinTheDistance_data();
    void groupsMatchEveryPairWithinTheDistance();
    void exifGivesCameraAndDate_data();
    void exifGivesCameraAndDate();
    void damagedExifIsSafe();
    void factsTurnTheResolutionAsShown();
    void keepBestPrefersPixelsSizeOriginalThenPath_data();
    void keepBestPrefersPixelsSizeOriginalThenPath();
    void scanGroupsCopiesAtEachLevel();
    void hashesComeFromTheCacheUntilTheFileChanges();
    void stateRegroupsByLevelAndDropsAnOutdatedFind();
};

void SimilarPhotosTest::editedCopiesHashClose_data()
{
    QTest::addColumn<QImage>("copy");
    QTest::addColumn<int>("maxBits");
    const QImage original = scene(7);
    QTest::newRow("resized to half") << original.scaled(240, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) << 4;
    QTest::newRow("recompressed at 60") << QImage::fromData(encoded(original, "jpg", 60)) << 4;
    QTest::newRow("cropped by 5 %") << original.copy(12, 9, 456, 342) << 8;
    QTest::newRow("brightened by 20 %") << brightened(original, 1.2) << 8;
    QTest::newRow("made grey") << original.convertToFormat(QImage::Format_Grayscale8) << 8;
}

void SimilarPhotosTest::editedCopiesHashClose()
{
    QFETCH(QImage, copy);
    QFETCH(int, maxBits);
    QVERIFY(!copy.isNull());
    const int distance = hammingDistance(hashOf(scene(7)), hashOf(copy));
    QVERIFY2(distance <= maxBits, qPrintable(QString::number(distance)));
}

void SimilarPhotosTest::unrelatedScenesHashFar()
{
    QList<quint64> hashes;
    for (quint32 seed = 100; seed < 124; ++seed)
        hashes.append(hashOf(scene(seed)));
    for (qsizetype i = 0; i < hashes.size(); ++i) {
        for (qsizetype j = i + 1; j < hashes.size(); ++j)
            QVERIFY2(hammingDistance(hashes[i], hashes[j]) > 12, qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
    }
    QVERIFY(!perceptualHash(QImage()));
}

void SimilarPhotosTest::groupsMatchEveryPairWithinTheDistance_data()
{
    QTest::addColumn<int>("distance");
    for (int d : {0, 4, 8, 12, 15})
        QTest::addRow("%d bits", d) << d;
}

// Against the plain quadratic comparison, on random hashes with near
// copies planted at every distance: a pair the index misses shows up here.
void SimilarPhotosTest::groupsMatchEveryPairWithinTheDistance()
{
    QFETCH(int, distance);
    QRandomGenerator random(distance + 1);
    std::vector<quint64> hashes;
    for (int i = 0; i < 400; ++i) {
        const quint64 base = random.generate64();
        hashes.push_back(base);
        quint64 near = base;
        const int flips = int(random.bounded(17));
        for (int f = 0; f < flips; ++f)
            near ^= quint64(1) << random.bounded(64);
        hashes.push_back(near);
    }
    std::vector<quint32> parent(hashes.size());
    std::iota(parent.begin(), parent.end(), 0u);
    const auto find = [&](quint32 x) {
        while (parent[x] != x)
            x = parent[x];
        return x;
    };
    for (size_t i = 0; i < hashes.size(); ++i) {
        for (size_t j = i + 1; j < hashes.size(); ++j) {
            if (hammingDistance(hashes[i], hashes[j]) <= distance) {
                const quint32 a = find(quint32(i)), b = find(quint32(j));
                parent[std::max(a, b)] = std::min(a, b);
            }
        }
    }
    std::map<quint32, std::vector<quint32>> expected;
    for (size_t i = 0; i < hashes.size(); ++i)
        expected[find(quint32(i))].push_back(quint32(i));
    std::vector<std::vector<quint32>> wanted;
    for (auto &[root, members] : expected) {
        if (members.size() > 1)
            wanted.push_back(members);
    }
    QVERIFY(!wanted.empty());
    QCOMPARE(similarHashGroups(hashes, distance), wanted);
}

void SimilarPhotosTest::exifGivesCameraAndDate_data()
{
    QTest::addColumn<bool>("littleEndian");
    QTest::addColumn<TagTexts>("text");
    QTest::addColumn<QByteArray>("dateTaken");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QDateTime>("taken");
    const QDateTime noon(QDate(2023, 7, 14), QTime(12, 30, 5));
    QTest::newRow("little-endian, date taken") << true << TagTexts{{0x010F, "Canon"}, {0x0110, "Canon EOS M10"}}
                                               << QByteArray("2023:07:14 12:30:05") << "Canon EOS M10" << noon;
    QTest::newRow("big-endian, edit date only")
        << false << TagTexts{{0x010F, "Google"}, {0x0110, "Pixel 7"}, {0x0132, "2023:07:14 12:30:05"}} << QByteArray()
        << "Google Pixel 7" << noon;
    QTest::newRow("no clock set") << true << TagTexts{{0x0110, "DSC-RX100"}} << QByteArray("0000:00:00 00:00:00")
                                  << "DSC-RX100" << QDateTime();
}

void SimilarPhotosTest::exifGivesCameraAndDate()
{
    QFETCH(bool, littleEndian);
    QFETCH(TagTexts, text);
    QFETCH(QByteArray, dateTaken);
    QFETCH(QString, camera);
    QFETCH(QDateTime, taken);
    const QByteArray jpeg = ExifBuilder::intoJpeg(encoded(scene(1, 64, 48), "jpg"),
                                                  ExifBuilder(littleEndian).tiff(text, 1, dateTaken));
    const std::optional<ExifTags> tags = readJpegExif(jpeg);
    QVERIFY(tags);
    QCOMPARE(tags->camera(), camera);
    QCOMPARE(tags->taken.value_or(QDateTime()), taken);
}

void SimilarPhotosTest::damagedExifIsSafe()
{
    const QByteArray jpeg = encoded(scene(1, 64, 48), "jpg");
    const QByteArray tiff = ExifBuilder(true).tiff({{0x010F, "A long make name"}}, 1, "2023:07:14 12:30:05");
    QVERIFY(!readJpegExif(jpeg)); // none at all
    // Every cut of the block, and every byte of it set to 0xff, must read
    // safely (under the sanitizers too) and never invent a camera.
    for (qsizetype cut = 0; cut < tiff.size(); ++cut) {
        const std::optional<ExifTags> tags = readJpegExif(ExifBuilder::intoJpeg(jpeg, tiff.left(cut)));
        QVERIFY(!tags || tags->camera().isEmpty() || tags->camera() == "A long make name");
    }
    for (qsizetype at = 0; at < tiff.size(); ++at) {
        QByteArray damaged = tiff;
        damaged[at] = char(0xff);
        readJpegExif(ExifBuilder::intoJpeg(jpeg, damaged));
    }
}

void SimilarPhotosTest::factsTurnTheResolutionAsShown()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + "/turned.jpg";
    const QByteArray tiff = ExifBuilder(false).tiff({{0x010F, "Apple"}, {0x0110, "iPhone 13"}}, 6,
                                                    "2024:01:02 03:04:05");
    QVERIFY(testing::writeFile(path, ExifBuilder::intoJpeg(encoded(scene(2, 160, 120), "jpg"), tiff)));
    const PhotoFacts facts = readPhotoFacts(path);
    QCOMPARE(facts.resolution, QSize(120, 160));
    QCOMPARE(facts.camera, "Apple iPhone 13");
    QCOMPARE(facts.taken, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));

    QVERIFY(testing::writeFile(path + ".png", "not an image"));
    QCOMPARE(readPhotoFacts(path + ".png"), PhotoFacts());
    QCOMPARE(readPhotoFacts(QFile::encodeName(dir.path())), PhotoFacts()); // a folder
}

void SimilarPhotosTest::keepBestPrefersPixelsSizeOriginalThenPath_data()
{
    QTest::addColumn<QList<QSize>>("resolutions");
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<qsizetype>("best");
    QTest::addColumn<QByteArrayList>("names"); // empty: numbered
    QTest::newRow("more pixels beat a larger file")
        << QList<QSize>{{800, 600}, {1600, 1200}} << QList<qint64>{900, 500} << qsizetype(1) << QByteArrayList();
    QTest::newRow("same pixels: the larger file")
        << QList<QSize>{{800, 600}, {600, 800}} << QList<qint64>{400, 500} << qsizetype(1) << QByteArrayList();
    QTest::newRow("a tie: the first path")
        << QList<QSize>{{800, 600}, {800, 600}} << QList<qint64>{500, 500} << qsizetype(0) << QByteArrayList();
    QTest::newRow("unknown resolution loses")
        << QList<QSize>{{}, {10, 10}} << QList<qint64>{9000, 5} << qsizetype(1) << QByteArrayList();
    // "IMG_1025 (1).jpg" sorts first, but the original stays.
    QTest::newRow("a tie: the original, not the copy")
        << QList<QSize>{{800, 600}, {800, 600}} << QList<qint64>{500, 500} << qsizetype(1)
        << QByteArrayList{"IMG_1025 (1).jpg", "IMG_1025.jpg"};
    QTest::newRow("a larger copy still wins") << QList<QSize>{{800, 600}, {800, 600}} << QList<qint64>{600, 500}
                                              << qsizetype(0) << QByteArrayList{"IMG_1025 (1).jpg", "IMG_1025.jpg"};
}

void SimilarPhotosTest::keepBestPrefersPixelsSizeOriginalThenPath()
{
    QFETCH(QList<QSize>, resolutions);
    QFETCH(QList<qint64>, sizes);
    QFETCH(qsizetype, best);
    QFETCH(QByteArrayList, names);
    SimilarPhotoGroup group;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        SimilarPhoto photo;
        photo.item.path = "/p/" + (names.isEmpty() ? QByteArray::number(i) : names[i]);
        photo.item.size = sizes[i];
        photo.facts.resolution = resolutions[i];
        group.photos.append(photo);
    }
    QCOMPARE(group.bestIndex(), best);
    QCOMPARE(group.reclaimableSize(), std::accumulate(sizes.begin(), sizes.end(), qint64(0)) - sizes[best]);
}

void SimilarPhotosTest::scanGroupsCopiesAtEachLevel()
{
    QTemporaryDir dir;
    const Locations locations = locationsIn(dir);
    const QByteArray folder = locations.home + "/Pictures";
    const QImage original = scene(11, 640, 480);
    QVERIFY(testing::writeFile(folder + "/original.jpg", encoded(original, "jpg", 90)));
    QVERIFY(testing::writeFile(folder + "/small.jpg", encoded(original.scaled(320, 240), "jpg", 90)));
    QVERIFY(testing::writeFile(folder + "/cropped.png", encoded(original.copy(16, 12, 608, 456), "png")));
    QVERIFY(testing::writeFile(folder + "/other.jpg", encoded(scene(12, 640, 480), "jpg")));
    QVERIFY(testing::writeFile(folder + "/broken.jpg", encoded(original, "jpg").left(300)));
    QList<CleanableItem> photos;
    for (const char *name : {"original.jpg", "small.jpg", "cropped.png", "other.jpg", "broken.jpg"})
        photos.append(photoAt(folder + '/' + name));
    QList<double> progress;
    const SimilarPhotos similar = SimilarPhotos::find(photos, locations, [&](double p) { progress.append(p); });
    QCOMPARE(similar.hashedCount(), 4); // the cut-off file is left out
    QCOMPARE(progress.first(), 0.0);
    QCOMPARE(progress.last(), 1.0);
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));

    const QList<SimilarPhotoGroup> groups = similar.groups(SimilarityLevel::similar);
    QCOMPARE(groups.size(), 1);
    QCOMPARE(namesIn(groups[0]), (QSet<QString>{"original.jpg", "small.jpg", "cropped.png"}));
    QCOMPARE(groups[0].bestIndex(), 0);
    QCOMPARE(groups[0].photos[0].item.name, "original.jpg");
    QCOMPARE(groups[0].photos[0].facts.resolution, QSize(640, 480));
    const QList<SimilarPhotoGroup> strict = similar.groups(SimilarityLevel::verySimilar);
    QVERIFY(!strict.isEmpty());
    QVERIFY(namesIn(strict[0]).contains("small.jpg"));
}

// A hash the cache holds for a file's exact version is used instead of
// decoding: given the other scene's hash, a file joins that scene's group
// until its content changes.
void SimilarPhotosTest::hashesComeFromTheCacheUntilTheFileChanges()
{
    QTemporaryDir dir;
    const Locations locations = locationsIn(dir);
    const QByteArray a = locations.home + "/a.jpg", b = locations.home + "/b.jpg";
    QVERIFY(testing::writeFile(a, encoded(scene(21), "jpg")));
    QVERIFY(testing::writeFile(b, encoded(scene(22), "jpg")));
    const QList<CleanableItem> photos{photoAt(a), photoAt(b)};
    QVERIFY(SimilarPhotos::find(photos, locations).groups(SimilarityLevel::verySimilar).isEmpty());
    {
        HashCache cache(HashCache::folderFor(locations), "/", ContentHasher::fingerprintKind());
        QVERIFY(cache.isUsable());
        CachedContent content;
        content.perceptualHash = hashOf(QImage::fromData(testing::readFile(a)));
        cache.record(*regularFileStamp(b), content);
        cache.commit();
    }
    QCOMPARE(SimilarPhotos::find(photos, locations).groups(SimilarityLevel::verySimilar).size(), 1);
    QVERIFY(testing::writeFile(b, encoded(scene(22), "jpg", 80))); // a new version of b
    QVERIFY(SimilarPhotos::find(photos, locations).groups(SimilarityLevel::verySimilar).isEmpty());
}

void SimilarPhotosTest::stateRegroupsByLevelAndDropsAnOutdatedFind()
{
    QTemporaryDir dir;
    const Locations locations = locationsIn(dir);
    const QImage original = scene(31, 640, 480);
    QList<CleanableItem> photos;
    const auto add = [&](const char *name, const QImage &image) {
        QVERIFY(testing::writeFile(locations.home + '/' + name, encoded(image, "jpg", 90)));
        photos.append(photoAt(locations.home + '/' + name));
    };
    add("original.jpg", original);
    add("cropped.jpg", original.copy(16, 12, 608, 456));
    add("other.jpg", scene(32, 640, 480));

    SimilarPhotosState state(locations, nullptr, nullptr);
    QCOMPARE(state.phase(), SimilarPhotosState::Phase::idle);
    QCOMPARE(state.levelNames(), (QStringList{"Very Similar", "Similar", "Loosely Similar"}));
    QCOMPARE(state.level(), 1);
    QCoro::waitFor(state.find(photos));
    QCOMPARE(state.phase(), SimilarPhotosState::Phase::ready);
    QCOMPARE(state.groupCount(), 1);
    QCOMPARE(state.groups()[0].photos.size(), 2);
    QSignalSpy changed(&state, &SimilarPhotosState::changed);
    state.setLevel(2);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(state.groupCount(), 1);
    state.setLevel(7); // no such level
    QCOMPARE(state.level(), 2);

    // A new photo scan clears the view while a comparison still runs: what
    // that comparison finds must not come back.
    QCoro::Task<> outdated = state.find(photos);
    QCOMPARE(state.phase(), SimilarPhotosState::Phase::finding);
    state.clear();
    QCoro::waitFor(std::move(outdated));
    QCOMPARE(state.phase(), SimilarPhotosState::Phase::idle);
    QCOMPARE(state.groupCount(), 0);
}

QTEST_GUILESS_MAIN(SimilarPhotosTest)
#include "tst_similar_photos.moc"
