#pragma once

#include "platform/Locations.h"

#include <QByteArray>
#include <QSet>
#include <optional>

namespace nuvrel {

// Digests of the file a program names, for telling whether it changed and
// whether it is still what its package shipped.
struct ProgramDigest
{
    QByteArray sha256; // 64 lower-case hex digits
    QByteArray md5; // 32 lower-case hex digits
};

// Programs larger than this are not read: their digest is unknown.
inline constexpr qint64 maxProgramDigestBytes = qint64(2) * 1024 * 1024 * 1024;

// Both digests of the regular file at path (a link is not followed), in one
// read. Nothing when it is not a regular file, cannot be read whole, is
// larger than maxBytes or changes size while it is read.
std::optional<ProgramDigest> fileDigest(const QByteArray &path, qint64 maxBytes = maxProgramDigestBytes);

// The same for a program at location on the reviewed system, its links
// followed within the system root.
std::optional<ProgramDigest> programDigest(const QByteArray &location, const Locations &locations,
                                           qint64 maxBytes = maxProgramDigestBytes);

// The programs among these (locations on the reviewed system) that an
// installed package ships and that differ now from its md5sums; a program that
// cannot be read says nothing either way.
QSet<QByteArray> programsDifferingFromPackage(const QSet<QByteArray> &programs, const Locations &locations);

} // namespace nuvrel
