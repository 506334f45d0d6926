#include "scanners/PackageOrigin.h"

#include "platform/BoundedFileRead.h"
#include "platform/FileInfo.h"
#include "platform/PackageDigests.h"
#include "scanners/ProgramDigest.h"

#include <array>

namespace nuvrel {
namespace {

constexpr qint64 maxStatusBytes = 256 * 1024 * 1024;
constexpr qint64 maxTotalMd5sumsBytes = 512 * 1024 * 1024;

// md5sums name files without the leading slash; only these folders hold
// places the review reads.
constexpr std::array reviewedFolders{"etc/",
                                     "usr/share/dbus-1/",
                                     "usr/lib/systemd/",
                                     "lib/systemd/",
                                     "usr/lib/mozilla/",
                                     "usr/lib/chromium/",
                                     "usr/share/polkit-1/"};

bool inReviewedFolder(QByteArrayView relative)
{
    // Of Python's thousands of files, only the start-up ones.
    if (relative.startsWith("usr/lib/python3/dist-packages/"))
        return relative.endsWith(".pth");
    return std::any_of(reviewedFolders.begin(), reviewedFolders.end(),
                       [&](const char *folder) { return relative.startsWith(folder); });
}

void addMd5sums(QHash<QByteArray, QByteArray> &digests, const QByteArray &md5sums)
{
    forEachMd5sum(md5sums, [&](QByteArrayView relative, QByteArrayView digest) {
        if (inReviewedFolder(relative))
            digests.insert('/' + relative.toByteArray(), digest.toByteArray().toLower());
        return true;
    });
}

// The same file under the other name of a merged /usr.
QByteArray otherUsrName(const QByteArray &path)
{
    if (path.startsWith("/usr/lib/"))
        return path.mid(4);
    if (path.startsWith("/lib/"))
        return "/usr" + path;
    return {};
}

} // namespace

PackageOrigin::PackageOrigin(const Locations &locations) : m_locations(locations)
{}

QHash<QByteArray, QByteArray> PackageOrigin::conffileDigests(const QByteArray &status)
{
    // "Conffiles:" is followed by lines " /etc/x DIGEST" (and a trailing
    // "obsolete" or "remove-on-upgrade"), one per file.
    QHash<QByteArray, QByteArray> digests;
    bool inConffiles = false;
    for (qsizetype start = 0; start < status.size();) {
        qsizetype end = status.indexOf('\n', start);
        if (end < 0)
            end = status.size();
        const QByteArray line = status.mid(start, end - start);
        start = end + 1;
        if (!line.startsWith(' ')) {
            inConffiles = line.startsWith("Conffiles:");
            continue;
        }
        if (!inConffiles)
            continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2 && words.at(0).startsWith('/') && words.at(1).size() == 32 && words.size() <= 3)
            digests.insert(words.at(0), words.at(1).toLower());
    }
    return digests;
}

void PackageOrigin::load() const
{
    auto digests = std::make_shared<QHash<QByteArray, QByteArray>>();
    const QByteArray info = m_locations.inSystem("/var/lib/dpkg/info");
    qint64 total = 0;
    for (const QByteArray &name : directoryChildren(info)) {
        if (!name.endsWith(".md5sums") || total > maxTotalMd5sumsBytes)
            continue;
        if (const std::optional<QByteArray> md5sums = readRegularFile(info + '/' + name, maxMd5sumsBytes)) {
            total += md5sums->size();
            addMd5sums(*digests, *md5sums);
        }
    }
    if (const std::optional<QByteArray> status = readRegularFile(m_locations.inSystem("/var/lib/dpkg/status"),
                                                                 maxStatusBytes))
        digests->insert(conffileDigests(*status));
    m_digests = std::move(digests);
}

FileOrigin PackageOrigin::originOf(const QByteArray &location) const
{
    if (!m_digests)
        load();
    QByteArray shipped = m_digests->value(location);
    if (shipped.isEmpty())
        shipped = m_digests->value(otherUsrName(location));
    if (shipped.isEmpty())
        return FileOrigin::unpackaged;
    const std::optional<ProgramDigest> digest = fileDigest(m_locations.inSystem(location), maxMd5sumsBytes);
    return digest && digest->md5 == shipped ? FileOrigin::stock : FileOrigin::modified;
}

} // namespace nuvrel
