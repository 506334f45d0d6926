#pragma once

#include "platform/Locations.h"

#include <QByteArray>
#include <QList>

namespace nuvrel {

// What running programs are using now, as /proc under the system root shows
// it: every file a process has open or mapped, its working folder, its root
// folder and its program, for the processes this user may look into (this process
// itself apart), and the paths of bound local sockets (listed for every
// process, so a program that hides its descriptors, as ssh-agent does, is
// still seen by its socket).
class PathsInUse
{
public:
    // Reads /proc once; bounded in processes and descriptors.
    static PathsInUse read(const Locations &locations);
    // From paths the kernel reported (tests, and the read above).
    PathsInUse(QList<QByteArray> paths, bool complete);

    // False when /proc could not be listed, does not list this process (it
    // is not the running system's) or was too large to read whole: then
    // nothing can be said to be unused.
    bool isComplete() const { return m_complete; }
    // Whether a path the kernel reported is path itself or lies below it (a
    // file deleted while open is reported with " (deleted)" after its path).
    bool isInUse(const QByteArray &path) const;
    // The paths in use that are path itself or lie below it.
    QList<QByteArray> inUseAt(const QByteArray &path) const;

private:
    QList<QByteArray> m_paths; // sorted
    bool m_complete = false;
};

// The paths of the files a /proc/PID/maps text shows mapped, a file deleted
// while mapped with " (deleted)" after its path; anonymous and special
// mappings ("[heap]") are left out.
QList<QByteArray> parseMappedPaths(const QByteArray &maps);

// The socket paths of a /proc/net/unix text; abstract sockets (which have no
// path) are left out.
QList<QByteArray> parseUnixSocketPaths(const QByteArray &table);

} // namespace nuvrel
