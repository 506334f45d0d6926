#pragma once

#include <QByteArray>

namespace nuvrel::test {

// Makes a fixture system root clean /tmp and /var/tmp at any age (a
// tmpfiles.d line with age 0) and show this machine's running programs
// (proc is a link to /proc), so that a temporary file the test has just
// written is offered unless something uses it. Where the root already has a
// proc folder of fixture readings, it gets this process's own entry only,
// so that it reads as a system where nothing else runs. False when it could
// not be made.
bool cleanTemporaryFilesAtAnyAge(const QByteArray &systemRoot);

// A /proc/self/mountinfo line for the mount that holds path, with the given
// mount options ("rw,noatime"): its real mount id and device, so that the
// scanners find the path's mount in a fixture table.
QByteArray mountinfoLine(const QByteArray &path, const QByteArray &options);

} // namespace nuvrel::test
