#include "platform/PackagedFiles.h"

#include "platform/BoundedFileRead.h"
#include "platform/FileInfo.h"

#include <QHash>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace nuvrel {
namespace {

struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

size_t qHash(const FileIdentity &identity, size_t seed = 0)
{
    return qHashMulti(seed, quint64(identity.device), quint64(identity.inode));
}

std::optional<FileIdentity> identityOf(const QByteArray &path)
{
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

// The last component, sharing the bytes of path (which must outlive it).
QByteArray baseName(const QByteArray &path)
{
    const qsizetype start = path.lastIndexOf('/') + 1;
    return QByteArray::fromRawData(path.constData() + start, path.size() - start);
}

// The name a program's links finally lead to (alternatives such as
// x-terminal-emulator are links to the packaged file).
QByteArray resolvedBaseName(const QByteArray &path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved))
        return {};
    const QByteArray view = baseName(QByteArray::fromRawData(resolved, qsizetype(std::strlen(resolved))));
    return QByteArray(view.constData(), view.size());
}

// Calls visit(package, list) for each file list of dpkg's database within the
// limits, until visit returns false. package is the list's name without
// ".list" (it may carry ":architecture").
template<typename Visit>
void forEachPackageList(const Locations &locations, const PackageListLimits &limits, Visit visit)
{
    const QByteArray infoFolder = locations.inSystem("/var/lib/dpkg/info");
    qint64 totalBytes = 0;
    int lists = 0;
    for (const QByteArray &name : directoryChildren(infoFolder)) {
        if (!name.endsWith(".list"))
            continue;
        if (++lists > limits.maxLists || totalBytes >= limits.maxTotalBytes)
            break;
        const std::optional<QByteArray> content = readRegularFile(
            infoFolder + '/' + name, std::min(limits.maxListBytes, limits.maxTotalBytes - totalBytes));
        if (!content)
            continue;
        totalBytes += content->size();
        if (!visit(name.chopped(5), *content))
            break;
    }
}

// Calls line(path) for each non-empty line of a file list; path shares the
// list's bytes.
template<typename Line>
void forEachListedPath(const QByteArray &content, Line line)
{
    for (qsizetype start = 0; start < content.size();) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        const QByteArray path = QByteArray::fromRawData(content.constData() + start, end - start);
        start = end + 1;
        if (!path.isEmpty())
            line(path);
    }
}

} // namespace

QHash<QByteArray, QByteArray> owningPackages(const QSet<QByteArray> &paths, const Locations &locations,
                                             const PackageListLimits &limits)
{
    QHash<QByteArray, QByteArray> owners;
    if (paths.isEmpty())
        return owners;
    forEachPackageList(locations, limits, [&](const QByteArray &listName, const QByteArray &content) {
        // The package name without its architecture qualifier.
        const QByteArray package = listName.left(listName.indexOf(':') < 0 ? listName.size() : listName.indexOf(':'));
        forEachListedPath(content, [&](const QByteArray &path) {
            if (paths.contains(path) && !owners.contains(path))
                owners.insert(QByteArray(path.constData(), path.size()), package);
        });
        return owners.size() < paths.size();
    });
    return owners;
}

QSet<QByteArray> packagedAmong(const QSet<QByteArray> &programs, const Locations &locations,
                               const PackageListLimits &limits)
{
    QSet<QByteArray> packaged;
    if (programs.isEmpty())
        return packaged;

    QHash<FileIdentity, QList<QByteArray>> byIdentity;
    QSet<QByteArray> namesOfInterest;
    for (const QByteArray &program : programs) {
        const QByteArray onSystem = locations.inSystem(program);
        if (const std::optional<FileIdentity> identity = identityOf(onSystem))
            byIdentity[*identity].append(program);
        const QByteArray name = baseName(program);
        namesOfInterest.insert(QByteArray(name.constData(), name.size()));
        if (const QByteArray resolved = resolvedBaseName(onSystem); !resolved.isEmpty())
            namesOfInterest.insert(resolved);
    }

    forEachPackageList(locations, limits, [&](const QByteArray &, const QByteArray &content) {
        forEachListedPath(content, [&](const QByteArray &path) {
            // Both tests: the line may name one program and be another's
            // location under a different name.
            if (programs.contains(path))
                packaged.insert(QByteArray(path.constData(), path.size()));
            if (!namesOfInterest.contains(baseName(path)))
                return;
            // A copy: the line's bytes are not NUL-terminated.
            const QByteArray listed(path.constData(), path.size());
            if (const std::optional<FileIdentity> identity = identityOf(locations.inSystem(listed))) {
                for (const QByteArray &program : byIdentity.value(*identity))
                    packaged.insert(program);
            }
        });
        return packaged.size() < programs.size();
    });
    return packaged;
}

} // namespace nuvrel
