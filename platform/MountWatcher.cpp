#include "platform/MountWatcher.h"

#include "platform/SmallSystemFile.h"

#include <QSocketNotifier>
#include <fcntl.h>

namespace nuvrel {
namespace {

// A system with thousands of mounts (containers) still fits.
constexpr qsizetype mountinfoLimit = 16 * 1024 * 1024;

QByteArray unescaped(const QByteArray &field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (value > 0 && value < 256) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(field[i]);
    }
    return bytes;
}

// Nothing when the table cannot be read.
std::optional<QList<QByteArray>> readMountPoints(const QByteArray &mountinfo)
{
    const std::optional<QByteArray> table = readSmallSystemFile(mountinfo, mountinfoLimit);
    if (!table)
        return std::nullopt;
    return parseMountPoints(*table);
}

} // namespace

QList<QByteArray> parseMountPoints(const QByteArray &mountinfo)
{
    // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw":
    // the mount point is the fifth field.
    QList<QByteArray> mountPoints;
    for (const QByteArray &line : mountinfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() >= 5 && fields[4].startsWith('/'))
            mountPoints.append(unescaped(fields[4]));
    }
    return mountPoints;
}

bool isDriveMountPoint(const QByteArray &mountPoint)
{
    for (const char *parent : {"/media/", "/run/media/", "/mnt/"}) {
        if (mountPoint.startsWith(parent) && mountPoint.size() > qsizetype(qstrlen(parent)))
            return true;
    }
    return false;
}

MountWatcher::MountWatcher(const Locations &locations, QObject *parent)
    : QObject(parent), m_mountinfo(locations.inSystem("/proc/self/mountinfo"))
{
    const QList<QByteArray> mountPoints = readMountPoints(m_mountinfo).value_or(QList<QByteArray>());
    m_known = QSet<QByteArray>(mountPoints.begin(), mountPoints.end());
    // Only the change mark of the descriptor is used; the table is read anew
    // each time. A fixture file never raises the mark.
    m_fd.reset(::open(m_mountinfo.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!m_fd.isValid())
        return;
    m_notifier = new QSocketNotifier(m_fd.get(), QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountWatcher::rescan);
}

MountWatcher::~MountWatcher() = default;

QList<QByteArray> mountedDrives(const Locations &locations)
{
    QList<QByteArray> drives;
    const QByteArray mountinfo = locations.inSystem("/proc/self/mountinfo");
    for (const QByteArray &mountPoint : readMountPoints(mountinfo).value_or(QList<QByteArray>())) {
        if (isDriveMountPoint(mountPoint) && !drives.contains(mountPoint))
            drives.append(mountPoint);
    }
    return drives;
}

void MountWatcher::rescan()
{
    // A table that cannot be read now says nothing about what changed.
    const std::optional<QList<QByteArray>> table = readMountPoints(m_mountinfo);
    if (!table)
        return;
    const QList<QByteArray> &mountPoints = *table;
    QList<QByteArray> mounted;
    for (const QByteArray &mountPoint : mountPoints) {
        if (!m_known.contains(mountPoint) && isDriveMountPoint(mountPoint) && !mounted.contains(mountPoint))
            mounted.append(mountPoint);
    }
    // Forgetting what was unmounted lets the same drive be announced again
    // when it comes back.
    m_known = QSet<QByteArray>(mountPoints.begin(), mountPoints.end());
    for (const QByteArray &mountPoint : mounted)
        emit driveMounted(mountPoint);
}

} // namespace nuvrel
