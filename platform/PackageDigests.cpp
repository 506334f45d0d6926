#include "platform/PackageDigests.h"

#include "platform/BoundedFileRead.h"
#include "platform/FileInfo.h"
#include "platform/PackagedFiles.h"

#include <climits>
#include <cstdlib>

namespace nuvrel {
namespace {

// The other name of a merged /usr: the packages of a system merged after
// installation still list /bin, /sbin and /lib.
std::optional<QByteArray> mergedUsrTwin(const QByteArray &path)
{
    for (const char *folder : {"/bin/", "/sbin/", "/lib/"}) {
        if (path.startsWith(folder))
            return "/usr" + path;
        if (path.startsWith(QByteArray("/usr") + folder))
            return path.mid(4);
    }
    return std::nullopt;
}

bool isHexDigest(QByteArrayView text)
{
    if (text.size() != 32)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// The md5sums file of each package among wanted, by package name without
// its architecture: PKG.md5sums first, else the first PKG:ARCH.md5sums.
QHash<QByteArray, QByteArray> md5sumsFiles(const QSet<QByteArray> &wanted, const QByteArray &infoFolder)
{
    QHash<QByteArray, QByteArray> files;
    for (const QByteArray &name : directoryChildren(infoFolder)) {
        if (!name.endsWith(".md5sums"))
            continue;
        const QByteArray stem = name.chopped(8);
        const qsizetype colon = stem.indexOf(':');
        const QByteArray package = colon < 0 ? stem : stem.left(colon);
        if (!wanted.contains(package) || (files.contains(package) && colon >= 0))
            continue;
        files.insert(package, infoFolder + '/' + name);
    }
    return files;
}

} // namespace

void forEachMd5sum(const QByteArray &md5sums, const std::function<bool(QByteArrayView, QByteArrayView)> &visit)
{
    for (qsizetype start = 0; start < md5sums.size();) {
        qsizetype end = md5sums.indexOf('\n', start);
        if (end < 0)
            end = md5sums.size();
        const QByteArrayView line(md5sums.constData() + start, end - start);
        start = end + 1;
        if (line.size() < 35 || line.at(32) != ' ' || (line.at(33) != ' ' && line.at(33) != '*')
            || !isHexDigest(line.first(32)))
            continue;
        if (!visit(line.sliced(34), line.first(32)))
            return;
    }
}

QByteArray md5sumFor(const QByteArray &md5sums, const QByteArray &relativePath)
{
    QByteArray found;
    forEachMd5sum(md5sums, [&](QByteArrayView path, QByteArrayView digest) {
        if (path != relativePath)
            return true;
        found = digest.toByteArray().toLower();
        return false;
    });
    return found;
}

std::optional<QByteArray> resolvedInSystem(const QByteArray &location, const Locations &locations)
{
    char resolved[PATH_MAX];
    if (!::realpath(locations.inSystem(location).constData(), resolved))
        return std::nullopt;
    const QByteArray real(resolved);
    if (locations.systemRoot == "/")
        return real;
    char rootResolved[PATH_MAX];
    if (!::realpath(locations.systemRoot.constData(), rootResolved))
        return std::nullopt;
    const QByteArray root(rootResolved);
    if (real == root)
        return QByteArray("/");
    if (!real.startsWith(root + '/'))
        return std::nullopt;
    return real.mid(root.size());
}

QHash<QByteArray, PackagedFileDigest> packagedFileDigests(const QSet<QByteArray> &programs, const Locations &locations)
{
    QHash<QByteArray, PackagedFileDigest> digests;
    // Each program's candidate names, most direct first.
    QHash<QByteArray, QList<QByteArray>> candidates;
    QSet<QByteArray> allCandidates;
    for (const QByteArray &program : programs) {
        if (!program.startsWith('/'))
            continue;
        const std::optional<QByteArray> resolved = resolvedInSystem(program, locations);
        if (!resolved)
            continue;
        QList<QByteArray> names{program};
        if (*resolved != program)
            names.append(*resolved);
        // A twin counts only where it is the very same file: on a system
        // whose /usr is not merged, /bin/x and /usr/bin/x are two programs.
        for (qsizetype i = 0, count = names.size(); i < count; ++i) {
            const std::optional<QByteArray> twin = mergedUsrTwin(names.at(i));
            if (twin && resolvedInSystem(*twin, locations) == resolved)
                names.append(*twin);
        }
        allCandidates.unite(QSet<QByteArray>(names.begin(), names.end()));
        candidates.insert(program, names);
    }
    const QHash<QByteArray, QByteArray> owners = owningPackages(allCandidates, locations);
    if (owners.isEmpty())
        return digests;

    const QByteArray infoFolder = locations.inSystem("/var/lib/dpkg/info");
    const QList<QByteArray> packages = owners.values();
    const QHash<QByteArray, QByteArray> files = md5sumsFiles(QSet<QByteArray>(packages.begin(), packages.end()),
                                                             infoFolder);
    QHash<QByteArray, std::optional<QByteArray>> contents;
    for (auto it = candidates.cbegin(); it != candidates.cend(); ++it) {
        for (const QByteArray &name : it.value()) {
            const QByteArray package = owners.value(name);
            if (package.isEmpty() || !files.contains(package))
                continue;
            if (!contents.contains(package))
                contents.insert(package, readRegularFile(files.value(package), maxMd5sumsBytes));
            const std::optional<QByteArray> &md5sums = contents[package];
            const QByteArray md5 = md5sums ? md5sumFor(*md5sums, name.mid(1)) : QByteArray();
            if (md5.isEmpty())
                continue;
            digests.insert(it.key(), {package, name, md5});
            break;
        }
    }
    return digests;
}

} // namespace nuvrel
