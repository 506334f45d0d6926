/*
 * Prepares a fixture system root for scans. cleanTemporaryFilesAtAnyAge writes a tmpfiles.d rule
 * and a proc entry, and mountinfoLine builds a mountinfo line from the real statx mount id and
 * device of a path.
 */
#include "support/SystemRootFixture.h"

#include "support/FileFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel::test {

bool cleanTemporaryFilesAtAnyAge(const QByteArray &systemRoot)
{
    if (!testing::writeFile(systemRoot + "/etc/tmpfiles.d/tmp.conf",
                            "q /tmp 1777 root root 0\nq /var/tmp 1777 root root 0\n"))
        return false;
    const QByteArray proc = systemRoot + "/proc";
    // With no proc under the root, the whole of /proc is linked in. Otherwise only /proc/<pid> is
    // added, and an entry that already exists counts as success.
    if (!testing::entryExists(proc))
        return testing::makeLink("/proc", proc);
    const QByteArray self = "/proc/" + QByteArray::number(::getpid());
    return testing::entryExists(systemRoot + self) || testing::makeLink(self, systemRoot + self);
}

QByteArray mountinfoLine(const QByteArray &path, const QByteArray &options)
{
    struct statx stx
    {};
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &stx) != 0)
        return {};
    return QByteArray::number(stx.stx_mnt_id) + " 1 " + QByteArray::number(stx.stx_dev_major) + ':'
        + QByteArray::number(stx.stx_dev_minor) + " / /fixture " + options + " shared:1 - ext4 /dev/fixture rw\n";
}

} // namespace nuvrel::test
