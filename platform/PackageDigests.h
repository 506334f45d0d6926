#pragma once

#include "platform/Locations.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace nuvrel {

// The file a package ships at a program's place and the MD5 digest its
// md5sums file records for it.
struct PackagedFileDigest
{
    QByteArray package;
    QByteArray listedPath; // as the package's file list names it
    QByteArray md5; // 32 lower-case hex digits
};

// md5sums files of a desktop's packages are well under a megabyte.
inline constexpr qint64 maxMd5sumsBytes = 16 * 1024 * 1024;

// For each of programs (absolute locations on the reviewed system) that an
// installed Debian package ships, with a digest in the package's md5sums file
// (/var/lib/dpkg/info/PKG.md5sums or PKG:ARCH.md5sums under the system root):
// what the package recorded. A program is looked up as written, where its
// links lead within the system root, and under the other name of a merged
// /usr (/bin/x for /usr/bin/x and the reverse). A program no list names, a
// package without a readable md5sums file and a file it records no digest for
// are absent: there is nothing to compare.
QHash<QByteArray, PackagedFileDigest> packagedFileDigests(const QSet<QByteArray> &programs, const Locations &locations);

// Calls visit(relativePath, digest) for each well-formed line of md5sums text
// ("DIGEST  PATH" or "DIGEST *PATH", the path running to the end of the line,
// spaces and all), until visit returns false.
void forEachMd5sum(const QByteArray &md5sums, const std::function<bool(QByteArrayView, QByteArrayView)> &visit);

// The digest md5sums text records for a path (relative, as md5sums writes
// it); empty when there is none or the line is damaged.
QByteArray md5sumFor(const QByteArray &md5sums, const QByteArray &relativePath);

// Where a location on the reviewed system leads once its links are followed,
// as a location on that system; nothing when it cannot be resolved or leads
// outside the system root.
std::optional<QByteArray> resolvedInSystem(const QByteArray &location, const Locations &locations);

} // namespace nuvrel
