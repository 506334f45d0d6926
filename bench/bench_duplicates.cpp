// bench_duplicates HOME [CACHE]: the duplicate scan of a home folder, for
// bench/clutter-bench.sh and bench/million-bench.sh; CACHE is the folder of
// the hash cache (default HOME/.cache), so that runs can start cold or warm. Prints the exact groups NUL-separated, as jdupes -0
// does (a path and a NUL per file, one more NUL after each group), and the
// time of each phase on stderr.

#include "scanners/DuplicateScanner.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace nuvrel;

// The process's peak resident memory so far (VmHWM).
static long long peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// No application object: the scanner needs none, and the process should
// hold what the scan takes, not an event loop's set-up.
int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fputs("usage: bench_duplicates HOME [CACHE]\n", stderr);
        return 2;
    }
    PlatformServices services;
    services.locations = Locations::at(QByteArray(argv[1]));
    if (argc == 3)
        services.locations.cacheHome = QByteArray(argv[2]);

    // Phase ends: the walk at 0.2, the exact phase at 0.75, names at 1.0.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> phases;
    QList<qint64> peaks; // KiB, at the end of each phase
    const QList<DuplicateGroup> groups = DuplicateScanner(services).findDuplicates([&](double progress) {
        if (progress == 0.2 || progress == 0.75 || progress == 1.0) {
            phases << clock.elapsed();
            peaks << peakKib();
        }
    });

    int exact = 0;
    qsizetype items = 0;
    for (const DuplicateGroup &group : groups) {
        items += group.items.size();
        if (group.matchType != DuplicateMatchType::exact)
            continue;
        ++exact;
        for (const CleanableItem &item : group.items) {
            std::fwrite(item.path.constData(), 1, size_t(item.path.size()), stdout);
            std::fputc(0, stdout);
        }
        std::fputc(0, stdout);
    }
    std::fprintf(stderr,
                 "%d exact groups, %lld groups of %lld files in all; walk %lld ms, contents %lld ms, names %lld ms\n",
                 exact, static_cast<long long>(groups.size()), static_cast<long long>(items), phases.value(0),
                 phases.value(1) - phases.value(0), phases.value(2) - phases.value(1));
    std::fprintf(
        stderr,
        "peak memory after the walk %lld KiB, the contents %lld KiB, the names %lld KiB, the findings %lld KiB\n",
        peaks.value(0), peaks.value(1), peaks.value(2), peakKib());
    return 0;
}
