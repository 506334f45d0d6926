#include "scanners/HeifImage.h"
#include "scanners/ImageThumbnail.h"
#include "scanners/SimilarPhotos.h"
#include "scanners/ThumbnailCache.h"
#include "scanners/UndecodablePictures.h"
#include "platform/HashCache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;

namespace {

// Left half red, right half blue, with fine detail so that compressed data
// fills the whole file.
QImage testPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    for (int x = 0; x < width; x += 7)
        painter.fillRect(x, height / 3, 2, height / 3, QColor::fromHsv(x % 360, 200, 200));
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// A JPEG whose orientation tag says "turn 90° clockwise to show" (6).
QByteArray jpegWithOrientation(const QImage &image, quint16 orientation)
{
    const QByteArray jpeg = encoded(image, "jpg");
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8); // big-endian, first directory at 8
    tiff += QByteArray("\x00\x01", 2); // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // Orientation, SHORT, 1 value
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = payload.size() + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

// A valid header that claims width × height, with almost no pixel data.
QByteArray claimedJpeg(int width, int height)
{
    QByteArray jpeg = encoded(testPicture(16, 16), "jpg");
    const qsizetype frame = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xff);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xff);
    return jpeg;
}

// A progressive JPEG whose header claims width × height.
QByteArray claimedProgressiveJpeg(int width, int height)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setProgressiveScanWrite(true);
    writer.write(testPicture(16, 16));
    QByteArray jpeg = buffer.data();
    const qsizetype frame = jpeg.indexOf(QByteArray("\xff\xc2", 2));
    if (frame < 0)
        return {};
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xff);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xff);
    return jpeg;
}

// A sound picture carrying count APP1 segments of 64 KB each.
QByteArray jpegWithMetadata(const QImage &image, int count)
{
    const QByteArray jpeg = encoded(image, "jpg");
    QByteArray segment("\xff\xe1\xff\xff", 4);
    segment += QByteArray(0xffff - 2, 'm');
    return jpeg.left(2) + segment.repeated(count) + jpeg.mid(2);
}

QByteArray claimedBmp(qint32 width, qint32 height)
{
    QByteArray bmp("BM", 2);
    const auto le32 = [&bmp](qint32 value) {
        for (int i = 0; i < 4; ++i)
            bmp += char((value >> (8 * i)) & 0xff);
    };
    const auto le16 = [&bmp](qint16 value) {
        bmp += char(value & 0xff);
        bmp += char((value >> 8) & 0xff);
    };
    le32(54 + 16);
    le32(0);
    le32(54); // file header
    le32(40);
    le32(width);
    le32(height);
    le16(1);
    le16(24); // info header
    le32(0);
    le32(0);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    bmp += QByteArray(16, '\x7f');
    return bmp;
}

bool convertTo(const QString &source, const QString &target)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    return !convert.isEmpty() && QProcess::execute(convert, {source, target}) == 0 && QFile::exists(target);
}

// Counts the times a file is opened while it exists.
class OpenCounter
{
public:
    explicit OpenCounter(const QByteArray &path) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        inotify_add_watch(m_fd, path.constData(), IN_OPEN);
    }
    ~OpenCounter() { ::close(m_fd); }
    OpenCounter(const OpenCounter &) = delete;
    OpenCounter &operator=(const OpenCounter &) = delete;

    int opens()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;
                 at += qsizetype(sizeof(inotify_event)) + reinterpret_cast<inotify_event *>(buffer + at)->len)
                m_opens += (reinterpret_cast<inotify_event *>(buffer + at)->mask & IN_OPEN) ? 1 : 0;
        }
        return m_opens;
    }

private:
    int m_fd;
    int m_opens = 0;
};

QImage waitFor(QFuture<QImage> future)
{
    future.waitForFinished();
    return future.result();
}

} // namespace

class ThumbnailTest : public QObject
{
    Q_OBJECT
private slots:
    void thumbnailFitsWithinSize_data();
    void thumbnailFitsWithinSize();
    void heicIsDecoded();
    void orientationTagIsApplied();
    void badFilesGiveNoThumbnail_data();
    void badFilesGiveNoThumbnail();
    void soundProgressiveAndMetadataRichPicturesPass();

    void secondRequestComesFromCacheAndBecomesMostRecent();
    void eachSizeIsItsOwnEntry();
    void fullCacheEvictsLeastRecentlyUsed();
    void byteBudgetEvictsLeastRecentlyUsed();
    void failureIsNotRemembered();
    void concurrentRequestsShareOneDecode();
    void withdrawnRequestsAreNotDecoded();
    void undecodableFileIsNotReadAgainUntilItChanges();
};

void ThumbnailTest::thumbnailFitsWithinSize_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("original");
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("expected");
    for (const char *format : {"jpg", "png", "gif", "webp", "bmp", "tiff"})
        QTest::newRow(format) << QByteArray(format) << QSize(400, 300) << 100 << QSize(100, 75);
    QTest::newRow("portrait") << QByteArray("jpg") << QSize(300, 600) << 120 << QSize(60, 120);
    QTest::newRow("not enlarged") << QByteArray("png") << QSize(50, 30) << 100 << QSize(50, 30);
}

void ThumbnailTest::thumbnailFitsWithinSize()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, original);
    QFETCH(int, side);
    QFETCH(QSize, expected);
    QTemporaryDir dir;
    // The extension is wrong on purpose: the content decides the format.
    const QString path = dir.filePath("picture.img");
    const QImage picture = testPicture(original.width(), original.height());
    if (QImageWriter::supportedImageFormats().contains(format)) {
        writeFile(path, encoded(picture, format));
    } else { // Qt reads GIF but does not write it
        QVERIFY(picture.save(dir.filePath("source.png")));
        QVERIFY(convertTo(dir.filePath("source.png"), dir.filePath("source." + format)));
        QVERIFY(QFile::rename(dir.filePath("source." + format), path));
    }
    const QImage thumbnail = makeThumbnail(QFile::encodeName(path), side);
    QCOMPARE(thumbnail.size(), expected);
    QCOMPARE(QColor(thumbnail.pixel(1, 1)).red() > 200, true);
}

void ThumbnailTest::heicIsDecoded()
{
    QTemporaryDir dir;
    QVERIFY(testPicture(400, 300).save(dir.filePath("source.png")));
    if (!convertTo(dir.filePath("source.png"), dir.filePath("holiday.heic")))
        QSKIP("ImageMagick cannot write HEIC here");
    const QImage thumbnail = makeThumbnail(QFile::encodeName(dir.filePath("holiday.heic")), 100);
    QCOMPARE(thumbnail.size(), QSize(100, 75));
    QVERIFY(QColor(thumbnail.pixel(2, 2)).red() > 200);
    QVERIFY(QColor(thumbnail.pixel(97, 2)).blue() > 200);
    // Over the pixel limit, with no preview stored beside it: refused.
    QFile file(dir.filePath("holiday.heic"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(decodeHeifThumbnail(content, 100, 400 * 300 - 1).isNull());
    QVERIFY(!decodeHeifThumbnail(content, 100, 400 * 300).isNull());
}

void ThumbnailTest::orientationTagIsApplied()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("turned.jpg");
    writeFile(path, jpegWithOrientation(testPicture(400, 200), 6));
    const QImage thumbnail = makeThumbnail(QFile::encodeName(path), 100);
    // Stored 400 × 200, shown turned clockwise: the red left half is on top.
    QCOMPARE(thumbnail.size(), QSize(50, 100));
    QVERIFY(QColor(thumbnail.pixel(25, 5)).red() > 200);
    QVERIFY(QColor(thumbnail.pixel(25, 95)).blue() > 200);
}

void ThumbnailTest::badFilesGiveNoThumbnail_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"zero bytes", "not an image", "truncated jpeg", "truncated png", "enormous jpeg",
                             "progressive jpeg of 11000 x 11000", "20 MB of metadata", "enormous bmp", "fifo", "folder",
                             "link", "missing"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void ThumbnailTest::badFilesGiveNoThumbnail()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.jpg");
    const QImage picture = testPicture(600, 400);
    if (kind == "zero bytes") {
        writeFile(path, {});
    } else if (kind == "not an image") {
        writeFile(path, QByteArray(5000, 'q'));
    } else if (kind == "truncated jpeg") {
        const QByteArray jpeg = encoded(picture, "jpg");
        writeFile(path, jpeg.left(jpeg.size() * 6 / 10));
    } else if (kind == "truncated png") {
        const QByteArray png = encoded(picture, "png");
        writeFile(path, png.left(png.size() * 6 / 10));
    } else if (kind == "enormous jpeg") {
        writeFile(path, claimedJpeg(65000, 65000));
    } else if (kind == "progressive jpeg of 11000 x 11000") {
        // Decoded whole whatever size is asked for: 121 megapixels.
        const QByteArray jpeg = claimedProgressiveJpeg(11000, 11000);
        QVERIFY(!jpeg.isEmpty());
        writeFile(path, jpeg);
    } else if (kind == "20 MB of metadata") {
        // Within the file cap, but its metadata alone is past the limit.
        writeFile(path, jpegWithMetadata(picture, 300));
    } else if (kind == "enormous bmp") {
        writeFile(path, claimedBmp(60000, 60000));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "link") {
        writeFile(dir.filePath("real.jpg"), encoded(picture, "jpg"));
        QVERIFY(QFile::link(dir.filePath("real.jpg"), path));
    }
    QVERIFY(makeThumbnail(QFile::encodeName(path), 200).isNull());
}

void ThumbnailTest::soundProgressiveAndMetadataRichPicturesPass()
{
    QTemporaryDir dir;
    const QString progressive = dir.filePath("progressive.jpg");
    QImageWriter writer(progressive, "jpg");
    writer.setProgressiveScanWrite(true);
    QVERIFY(writer.write(testPicture(1600, 1200)));
    QCOMPARE(makeThumbnail(QFile::encodeName(progressive), 200).size(), QSize(200, 150));
    const QString tagged = dir.filePath("tagged.jpg");
    writeFile(tagged, jpegWithMetadata(testPicture(400, 300), 20));
    QCOMPARE(makeThumbnail(QFile::encodeName(tagged), 200).size(), QSize(200, 150));
}

void ThumbnailTest::secondRequestComesFromCacheAndBecomesMostRecent()
{
    QTemporaryDir dir;
    const QByteArray a = QFile::encodeName(dir.filePath("a.png"));
    const QByteArray b = QFile::encodeName(dir.filePath("b.png"));
    QVERIFY(testPicture(80, 40).save(QFile::decodeName(a)));
    QVERIFY(testPicture(80, 40).save(QFile::decodeName(b)));
    ThumbnailCache cache;
    QVERIFY(!waitFor(cache.thumbnail(a)).isNull());
    QVERIFY(!waitFor(cache.thumbnail(b)).isNull());
    QCOMPARE(cache.accessOrder(), (QList<QByteArray>{a + ":200", b + ":200"}));

    // Gone from disk, still served: the second answer is not decoded again.
    QVERIFY(QFile::remove(QFile::decodeName(a)));
    const QFuture<QImage> again = cache.thumbnail(a);
    QVERIFY(again.isFinished());
    QCOMPARE(again.result().size(), QSize(80, 40));
    QCOMPARE(cache.accessOrder(), (QList<QByteArray>{b + ":200", a + ":200"}));
}

void ThumbnailTest::eachSizeIsItsOwnEntry()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("tile.png"));
    QVERIFY(testPicture(400, 400).save(QFile::decodeName(path)));
    ThumbnailCache cache;
    QCOMPARE(waitFor(cache.thumbnail(path, 120)).size(), QSize(120, 120));
    QCOMPARE(waitFor(cache.thumbnail(path, 60)).size(), QSize(60, 60));
    QCOMPARE(cache.accessOrder(), (QList<QByteArray>{path + ":120", path + ":60"}));
}

void ThumbnailTest::fullCacheEvictsLeastRecentlyUsed()
{
    QTemporaryDir dir;
    QList<QByteArray> paths;
    for (const char *name : {"a.png", "b.png", "c.png", "d.png"}) {
        paths << QFile::encodeName(dir.filePath(name));
        QVERIFY(testPicture(20, 20).save(QFile::decodeName(paths.last())));
    }
    ThumbnailCache cache(3, 200);
    for (int i = 0; i < 3; ++i)
        waitFor(cache.thumbnail(paths[i]));
    waitFor(cache.thumbnail(paths[0])); // a becomes the most recent
    waitFor(cache.thumbnail(paths[3])); // b, the least recent, goes
    QCOMPARE(cache.accessOrder(), (QList<QByteArray>{paths[2] + ":200", paths[0] + ":200", paths[3] + ":200"}));
}

void ThumbnailTest::byteBudgetEvictsLeastRecentlyUsed()
{
    QTemporaryDir dir;
    QList<QByteArray> paths;
    for (const char *name : {"a.png", "b.png", "c.png"}) {
        paths << QFile::encodeName(dir.filePath(name));
        QVERIFY(testPicture(40, 40).save(QFile::decodeName(paths.last())));
    }
    const qsizetype each = waitFor(ThumbnailCache().thumbnail(paths[0])).sizeInBytes();
    ThumbnailCache cache(500, 200, 2 * each + each / 2);
    for (const QByteArray &path : paths)
        waitFor(cache.thumbnail(path));
    QCOMPARE(cache.accessOrder(), (QList<QByteArray>{paths[1] + ":200", paths[2] + ":200"}));
    QCOMPARE(cache.cachedBytes(), 2 * each);
}

void ThumbnailTest::failureIsNotRemembered()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("later.png"));
    ThumbnailCache cache;
    QVERIFY(waitFor(cache.thumbnail(path)).isNull());
    QVERIFY(cache.accessOrder().isEmpty());
    QVERIFY(testPicture(30, 30).save(QFile::decodeName(path)));
    QCOMPARE(waitFor(cache.thumbnail(path)).size(), QSize(30, 30));
}

void ThumbnailTest::concurrentRequestsShareOneDecode()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("big.jpg"));
    QVERIFY(testPicture(2000, 1500).save(QFile::decodeName(path)));
    ThumbnailCache cache;
    QList<QFuture<QImage>> requests;
    for (int i = 0; i < 5; ++i)
        requests << cache.thumbnail(path, 100);
    for (QFuture<QImage> &request : requests)
        QCOMPARE(waitFor(request).size(), QSize(100, 75));
    QCOMPARE(cache.accessOrder(), QList<QByteArray>{path + ":100"});
}

// Requests withdrawn before their decode starts are dropped and end
// cancelled; one still wanted by another request is decoded for it.
void ThumbnailTest::withdrawnRequestsAreNotDecoded()
{
    QTemporaryDir dir;
    QList<QByteArray> paths;
    for (int i = 0; i < 24; ++i) {
        paths << QFile::encodeName(dir.filePath(QStringLiteral("%1.jpg").arg(i)));
        QVERIFY(testPicture(2000, 1500).save(QFile::decodeName(paths.last())));
    }
    ThumbnailCache cache;
    QList<QFuture<QImage>> requests;
    for (const QByteArray &path : paths)
        requests << cache.thumbnail(path, 100);
    const QFuture<QImage> shared = cache.thumbnail(paths[12], 100);
    for (const QByteArray &path : paths)
        cache.withdraw(path, 100);
    cache.withdraw(paths[20], 100); // more withdrawals than requests change nothing

    QCOMPARE(waitFor(shared).size(), QSize(100, 75));
    for (QFuture<QImage> &request : requests)
        request.waitForFinished();
    // Each request was either dropped or decoded and kept, never both.
    const QList<QByteArray> cached = cache.accessOrder();
    int dropped = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const bool kept = cached.contains(paths[i] + ":100");
        QVERIFY2(requests[i].isCanceled() != kept, paths[i].constData());
        dropped += requests[i].isCanceled() ? 1 : 0;
    }
    QVERIFY(!requests[12].isCanceled());
    // Only the decodes already running when withdrawn went on.
    QVERIFY2(dropped >= 24 - 1 - 2 * ThumbnailCache::maxConcurrentDecodes, qPrintable(QString::number(dropped)));
}

// A file that gave no picture is remembered per version, across sessions and
// between the thumbnails and the similar-photo scan: it is not opened again
// for that side or a larger one, but is for a smaller side, and once it
// changes.
void ThumbnailTest::undecodableFileIsNotReadAgainUntilItChanges()
{
    QTemporaryDir dir;
    const QByteArray cacheFolder = QFile::encodeName(dir.filePath("Nuvrel"));
    const QByteArray path = QFile::encodeName(dir.filePath("broken.jpg"));
    writeFile(QFile::decodeName(path), QByteArray("\xff\xd8\xff\xe0 not really a picture").repeated(100));
    OpenCounter counter(path);
    const auto session = [&](int side) {
        UndecodablePictures undecodable(cacheFolder, "/");
        ThumbnailCache cache(500, 200, 64 << 20, &undecodable);
        return waitFor(cache.thumbnail(path, side));
    };
    QVERIFY(session(100).isNull());
    const int firstOpens = counter.opens();
    QVERIFY(firstOpens > 0);
    QVERIFY(session(100).isNull());
    QVERIFY(session(280).isNull());
    QCOMPARE(counter.opens(), firstOpens);
    QVERIFY(session(50).isNull());
    QVERIFY(counter.opens() > firstOpens);

    // Made a real picture: a new version, decoded.
    QVERIFY(testPicture(80, 40).save(QFile::decodeName(path), "PNG"));
    QCOMPARE(session(100).size(), QSize(80, 40));

    // What the similar-photo scan finds undecodable, the thumbnails of that
    // side or larger do not read again, nor does the scan itself.
    const QByteArray other = QFile::encodeName(dir.filePath("other.jpg"));
    writeFile(QFile::decodeName(other), QByteArray("GIF89a and nothing more").repeated(100));
    OpenCounter otherCounter(other);
    Locations locations;
    locations.cacheHome = QFile::encodeName(dir.path());
    QCOMPARE(HashCache::folderFor(locations), QFile::encodeName(dir.filePath("Nuvrel")));
    CleanableItem photo;
    photo.path = other;
    QVERIFY(SimilarPhotos::find({photo}, locations).groups(SimilarityLevel::looselySimilar).isEmpty());
    const int scanOpens = otherCounter.opens();
    QVERIFY(scanOpens > 0);
    SimilarPhotos::find({photo}, locations);
    UndecodablePictures undecodable(HashCache::folderFor(locations), "/");
    ThumbnailCache cache(500, 200, 64 << 20, &undecodable);
    QVERIFY(waitFor(cache.thumbnail(other, 280)).isNull());
    QCOMPARE(otherCounter.opens(), scanOpens);
}

QTEST_GUILESS_MAIN(ThumbnailTest)
#include "tst_thumbnails.moc"
