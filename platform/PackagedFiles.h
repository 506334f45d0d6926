#pragma once

#include "platform/Locations.h"

#include <QHash>
#include <QSet>

namespace nuvrel {

// Limits on reading the package manager's file lists: a damaged or hostile
// database makes the answer shorter, never the review slower without bound.
struct PackageListLimits
{
    qint64 maxListBytes = 32 * 1024 * 1024;
    qint64 maxTotalBytes = 512 * 1024 * 1024;
    int maxLists = 100'000;
};

// Which of programs (absolute locations on the reviewed system) an installed
// Debian package ships, from dpkg's file lists (/var/lib/dpkg/info/*.list
// under the system root), read once per call. A program counts when a list
// names it, or names a file of the same name (or of the name its links lead
// to) that is the same file: on a merged /usr, /usr/bin/sh found through
// $PATH is the /bin/sh that the list names.
QSet<QByteArray> packagedAmong(const QSet<QByteArray> &programs, const Locations &locations,
                               const PackageListLimits &limits = {});

// The installed package that ships each of paths (locations on the reviewed
// system, as the file lists name them), from the same lists; a path no list
// names is absent. The first list that names a path wins.
QHash<QByteArray, QByteArray> owningPackages(const QSet<QByteArray> &paths, const Locations &locations,
                                             const PackageListLimits &limits = {});

} // namespace nuvrel
