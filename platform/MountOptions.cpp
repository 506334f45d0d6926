/*
 * Parses /proc/self/mountinfo into each mount's id, device and whether reads move access dates,
 * then says for an entry whether its access date can be trusted. read() loads the table under the
 * system root. recordsAccess first looks a mount up by its id, then falls back to every mount of
 * the device. recordsAccessAt gets the id from statx when the headers define STATX_MNT_ID.
 */
#include "platform/MountOptions.h"

#include "platform/SmallSystemFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace nuvrel {
namespace {

// A system with thousands of mounts (containers) still fits.
constexpr qsizetype kMountinfoLimit = 16 * 1024 * 1024;

std::optional<dev_t> parseDevice(const QByteArray &field)
{
    const qsizetype colon = field.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    const std::optional<quint64> major = parseUnsigned(field.left(colon));
    const std::optional<quint64> minor = parseUnsigned(field.mid(colon + 1));
    // makedev takes 32-bit halves, so a larger number is refused rather than cut; "8:1" gives
    // makedev(8, 1).
    if (!major || !minor || *major > 0xffffffffu || *minor > 0xffffffffu)
        return std::nullopt;
    return makedev(unsigned(*major), unsigned(*minor));
}

std::optional<quint64> mountIdAt(const QByteArray &path)
{
#ifdef STATX_MNT_ID
    struct statx stx
    {};
    // AT_SYMLINK_NOFOLLOW gives the mount of a link itself. The mask is checked because the kernel
    // may not fill the mount id, and then the caller falls back to the device.
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &stx) == 0
        && (stx.stx_mask & STATX_MNT_ID))
        return stx.stx_mnt_id;
#else
    Q_UNUSED(path);
#endif
    return std::nullopt;
}

} // namespace

QList<MountAccessDates> parseMountAccessDates(const QByteArray &mountinfo)
{
    // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw":
    // mount id, parent id, device, root, mount point, the mount's own
    // options, optional fields up to "-", then the file system's. noatime is
    // a per-mount flag, so only the sixth field counts.
    QList<MountAccessDates> mounts;
    for (const QByteArray &line : mountinfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The "-" separator has to appear from the seventh field on; a blank line or a truncated
        // line is skipped.
        if (fields.size() < 7 || !fields.mid(6).contains("-"))
            continue;
        const std::optional<quint64> id = parseUnsigned(fields[0]);
        const std::optional<dev_t> device = parseDevice(fields[2]);
        if (!id || !device || fields[5].isEmpty())
            continue;
        const QList<QByteArray> options = fields[5].split(',');
        // "rw,noatime" gives false, "ro,relatime" false, and "rw,relatime" true.
        mounts.append({*id, *device, !options.contains("noatime") && !options.contains("ro")});
    }
    return mounts;
}

AccessDateMounts AccessDateMounts::read(const Locations &locations)
{
    const std::optional<QByteArray> table = readSmallSystemFile(locations.inSystem("/proc/self/mountinfo"),
                                                                kMountinfoLimit);
    // An unreadable table gives an empty list, so recordsAccess answers false for every entry.
    return AccessDateMounts(table ? parseMountAccessDates(*table) : QList<MountAccessDates>());
}

bool AccessDateMounts::recordsAccess(std::optional<quint64> mountId, dev_t device) const
{
    // A match by id decides alone, even when another mount of the same device has different
    // options.
    if (mountId) {
        for (const MountAccessDates &mount : m_mounts) {
            if (mount.mountId == *mountId)
                return mount.recordsAccess;
        }
    }
    bool listed = false;
    // A device mounted once as rw and once with noatime gives false. A device on no listed mount
    // also gives false.
    for (const MountAccessDates &mount : m_mounts) {
        if (mount.device != device)
            continue;
        if (!mount.recordsAccess)
            return false;
        listed = true;
    }
    return listed;
}

bool AccessDateMounts::recordsAccessAt(const QByteArray &path, dev_t device) const
{
    return recordsAccess(mountIdAt(path), device);
}

} // namespace nuvrel
