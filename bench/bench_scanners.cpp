// Runs the junk and large-file scans on a folder, for comparison with du and
// find (bench/scanners.sh). Every record is "size path" ended by a NUL, so
// that any file name survives.
//
//   bench_scanners junk HOME [ROOT]         the junk findings, largest first
//   bench_scanners children HOME [ROOT]     every child of every junk target walked, measured
//   bench_scanners targets HOME [ROOT]      the junk targets the scan walks
//   bench_scanners large HOME MINIMUM       the large-file findings, largest first
//
// ROOT is the system root under which /tmp is looked up (default: HOME, so
// that the real /tmp stays out of the measurement).

#include "platform/DirectoryWalk.h"
#include "platform/FileInfo.h"
#include "scanners/CacheScanner.h"
#include "scanners/FileScanner.h"

#include <cstdio>
#include <cstring>

using namespace nuvrel;

namespace {

void printRecord(qint64 size, const QByteArray &path)
{
    std::printf("%lld %s", static_cast<long long>(size), path.constData());
    std::fputc('\0', stdout);
}

void printPath(const QByteArray &path)
{
    std::fwrite(path.constData(), 1, size_t(path.size()), stdout);
    std::fputc('\0', stdout);
}

// The targets a junk scan walks, as it decides them.
QList<ScanTarget> walkedTargets(const Locations &locations)
{
    QList<ScanTarget> walked;
    for (const ScanTarget &target : junkTargets(locations)) {
        if (!target.requiresExistence || isDirectoryPath(target.path))
            walked.append(target);
    }
    return walked;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: bench_scanners junk|children|targets HOME [ROOT]\n"
                 "       bench_scanners large HOME MINIMUM\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    const QByteArray mode = argv[1];
    const QByteArray home = argv[2];
    PlatformServices services;
    if (mode == "large") {
        if (argc != 4)
            return usage();
        services.locations = Locations::at(home);
        for (const CleanableItem &item : FileScanner(services).findLargeFiles(std::atoll(argv[3])))
            printRecord(item.size, item.path);
        return 0;
    }
    services.locations = Locations::at(home, argc > 3 ? QByteArray(argv[3]) : home);
    if (mode == "junk") {
        for (const CleanableItem &item : CacheScanner(services).scanJunk())
            printRecord(item.size, item.path);
    } else if (mode == "children") {
        for (const ScanTarget &target : walkedTargets(services.locations)) {
            for (const ChildSize &child : measureChildren(target.path).value_or(QList<ChildSize>()))
                printRecord(child.size, target.path + '/' + child.name);
        }
    } else if (mode == "targets") {
        for (const ScanTarget &target : walkedTargets(services.locations))
            printPath(target.path);
    } else {
        return usage();
    }
    return 0;
}
