// bench_duplicates HOME: the duplicate scan of a home folder, for
// bench/clutter-bench.sh. Prints the exact groups NUL-separated, as jdupes -0
// does (a path and a NUL per file, one more NUL after each group), and the
// time of each phase on stderr.

#include "scanners/DuplicateScanner.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace nuvrel;

// No application object: the scanner needs none, and the process should
// hold what the scan takes, not an event loop's set-up.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: bench_duplicates HOME\n", stderr);
        return 2;
    }
    PlatformServices services;
    services.locations = Locations::at(QByteArray(argv[1]));

    // Phase ends: the walk at 0.2, the exact phase at 0.75, names at 1.0.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> phases;
    const QList<DuplicateGroup> groups = DuplicateScanner(services).findDuplicates([&](double progress) {
        if (progress == 0.2 || progress == 0.75 || progress == 1.0)
            phases << clock.elapsed();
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
    std::fprintf(stderr, "%d exact groups, %lld groups of %lld files in all; walk %lld ms, contents %lld ms, names %lld ms\n",
                 exact, static_cast<long long>(groups.size()), static_cast<long long>(items), phases.value(0),
                 phases.value(1) - phases.value(0), phases.value(2) - phases.value(1));
    return 0;
}
