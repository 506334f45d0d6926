// Workloads of the clutter scanners for bench/clutter-bench.sh, which times
// them against peer tools on the same corpus:
//   bench_clutter duplicates HOME         exact groups, NUL-separated as jdupes -0 prints them
//   bench_clutter make-jpegs DIR COUNT    COUNT JPEGs of 1 to 12 megapixels
//   bench_clutter thumbnails SIZE DIR     thumbnails of every file in DIR through the cache
//   bench_clutter bundles FOLDER          "size<TAB>path" of every application bundle below FOLDER
//   bench_clutter bundle-sizes BUNDLE...  "size<TAB>path" of each bundle

#include "platform/DirectoryWalk.h"
#include "scanners/AppScanner.h"
#include "scanners/DuplicateScanner.h"
#include "scanners/ThumbnailCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>

using namespace nuvrel;

namespace {

int usage()
{
    std::fputs("usage: bench_clutter duplicates HOME | make-jpegs DIR COUNT | thumbnails SIZE DIR"
               " | bundles FOLDER | bundle-sizes BUNDLE...\n",
               stderr);
    return 2;
}

PlatformServices servicesAt(const QByteArray &home)
{
    PlatformServices services;
    services.locations = Locations::at(home);
    return services;
}

int duplicates(const QByteArray &home)
{
    // Phase ends: the walk at 0.2, the exact phase at 0.75, names at 1.0.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> phases;
    const QList<DuplicateGroup> groups = DuplicateScanner(servicesAt(home)).findDuplicates([&](double progress) {
        if (progress == 0.2 || progress == 0.75 || progress == 1.0)
            phases << clock.elapsed();
    });
    int exact = 0;
    for (const DuplicateGroup &group : groups) {
        if (group.matchType != DuplicateMatchType::exact)
            continue;
        ++exact;
        for (const CleanableItem &item : group.items) {
            std::fwrite(item.path.constData(), 1, size_t(item.path.size()), stdout);
            std::fputc(0, stdout);
        }
        std::fputc(0, stdout);
    }
    std::fprintf(stderr, "%d exact groups, %lld groups in all; walk %lld ms, contents %lld ms, names %lld ms\n", exact,
                 static_cast<long long>(groups.size()), phases.value(0), phases.value(1) - phases.value(0),
                 phases.value(2) - phases.value(1));
    return 0;
}

// Photo-like content: smooth gradients with some texture, so the files
// compress as camera pictures do rather than as noise or flat colour.
int makeJpegs(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QRandomGenerator random(6);
    for (int i = 0; i < count; ++i) {
        const int megapixels = 1 + i % 12;
        const int width = int(std::sqrt(megapixels * 1e6 * 4 / 3));
        const int height = megapixels * 1'000'000 / width;
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, width, height);
        gradient.setColorAt(0, QColor::fromHsv(random.bounded(360), 160, 220));
        gradient.setColorAt(1, QColor::fromHsv(random.bounded(360), 200, 90));
        painter.fillRect(image.rect(), gradient);
        for (int shape = 0; shape < 400; ++shape) {
            painter.setBrush(QColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(256), 120));
            painter.setPen(Qt::NoPen);
            const int side = 4 + random.bounded(width / 8);
            painter.drawEllipse(random.bounded(width), random.bounded(height), side, side);
        }
        painter.end();
        if (!image.save(QStringLiteral("%1/photo-%2.jpg").arg(folder).arg(i, 3, 10, QChar(u'0')), "jpg", 88))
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

void printSize(qint64 size, const QByteArray &path)
{
    std::printf("%lld\t%s\n", static_cast<long long>(size), path.constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArrayList args = [&] {
        QByteArrayList list;
        for (int i = 1; i < argc; ++i)
            list << QByteArray(argv[i]);
        return list;
    }();
    if (args.size() == 2 && args[0] == "duplicates")
        return duplicates(args[1]);
    if (args.size() == 3 && args[0] == "make-jpegs")
        return makeJpegs(QFile::decodeName(args[1]), args[2].toInt());
    if (args.size() == 3 && args[0] == "thumbnails")
        return thumbnails(args[1].toInt(), QFile::decodeName(args[2]));
    if (args.size() == 2 && args[0] == "bundles") {
        for (const CleanableItem &bundle : AppScanner(servicesAt("/")).listApplications(args[1]))
            printSize(bundle.size, bundle.path);
        return 0;
    }
    if (args.size() >= 2 && args[0] == "bundle-sizes") {
        for (const QByteArray &bundle : args.mid(1))
            printSize(AppScanner::bundleSize(bundle), bundle);
        return 0;
    }
    return usage();
}
