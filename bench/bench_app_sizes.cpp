// Application sizing for bench/clutter-bench.sh:
//   bench_app_sizes bundles FOLDER     "size<TAB>path" of every application bundle below FOLDER
//   bench_app_sizes sizes PATH...      "size<TAB>path" of each bundle (or any folder), sized as a
//                                      listing sizes its bundles

#include "scanners/AppScanner.h"

#include <QCoreApplication>
#include <cstdio>

using namespace nuvrel;

namespace {

void print(qint64 size, const QByteArray &path)
{
    std::printf("%lld\t%s\n", static_cast<long long>(size), path.constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (command == "bundles" && argc == 3) {
        PlatformServices services;
        for (const CleanableItem &bundle : AppScanner(services).listApplications(argv[2]))
            print(bundle.size, bundle.path);
        return 0;
    }
    if (command == "sizes" && argc > 2) {
        QList<QByteArray> paths;
        for (int i = 2; i < argc; ++i)
            paths.append(argv[i]);
        const QList<qint64> sizes = AppScanner::bundleSizes(paths);
        for (qsizetype i = 0; i < paths.size(); ++i)
            print(sizes[i], paths[i]);
        return 0;
    }
    std::fputs("usage: bench_app_sizes bundles FOLDER | bench_app_sizes sizes PATH...\n", stderr);
    return 2;
}
