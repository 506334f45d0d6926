// Thumbnail workloads for bench/clutter-bench.sh:
//   bench_thumbnails make-jpegs DIR COUNT   COUNT JPEGs of 1 to 12 megapixels
//   bench_thumbnails make-large DIR COUNT   COUNT 24-megapixel JPEGs, every second one progressive
//   bench_thumbnails SIZE DIR               thumbnails of every file in DIR through the cache

#include "scanners/ThumbnailCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>

using namespace nuvrel;

namespace {

// Photo-like content: smooth gradients with some shapes, so the files
// compress as camera pictures do rather than as noise or flat colour.
int makeJpegs(const QString &folder, int count, bool large)
{
    QDir().mkpath(folder);
    QRandomGenerator random(6);
    for (int i = 0; i < count; ++i) {
        const int megapixels = large ? 24 : 1 + i % 12;
        const int width = int(std::sqrt(megapixels * 1e6 * 4 / 3));
        const int height = megapixels * 1'000'000 / width;
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, width, height);
        gradient.setColorAt(0, QColor::fromHsv(random.bounded(360), 160, 220));
        gradient.setColorAt(1, QColor::fromHsv(random.bounded(360), 200, 90));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::NoPen);
        for (int shape = 0; shape < 400; ++shape) {
            painter.setBrush(QColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(256), 120));
            const int side = 4 + random.bounded(width / 8);
            painter.drawEllipse(random.bounded(width), random.bounded(height), side, side);
        }
        painter.end();
        QImageWriter writer(QStringLiteral("%1/photo-%2.jpg").arg(folder).arg(i, 3, 10, QChar(u'0')), "jpg");
        writer.setQuality(88);
        // Progressive pictures are decoded whole: the heavier half of the load.
        writer.setProgressiveScanWrite(large && i % 2 == 1);
        if (!writer.write(image))
            return 1;
    }
    return 0;
}

int thumbnails(int size, const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    ThumbnailCache cache(int(names.size()) + 1, size);
    QList<QFuture<QImage>> requests;
    for (const QString &name : names)
        requests << cache.thumbnail(QFile::encodeName(QDir(folder).filePath(name)), size);
    int made = 0;
    for (QFuture<QImage> &request : requests) {
        request.waitForFinished();
        made += request.result().isNull() ? 0 : 1;
    }
    std::fprintf(stderr, "%d of %lld thumbnails made\n", made, static_cast<long long>(names.size()));
    return made == names.size() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && (args[0] == "make-jpegs" || args[0] == "make-large"))
        return makeJpegs(args[1], args[2].toInt(), args[0] == "make-large");
    if (args.size() == 2 && args[0].toInt() > 0)
        return thumbnails(args[0].toInt(), args[1]);
    std::fputs("usage: bench_thumbnails make-jpegs|make-large DIR COUNT | bench_thumbnails SIZE DIR\n", stderr);
    return 2;
}
