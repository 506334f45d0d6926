#pragma once

#include "platform/Locations.h"
#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <optional>

class QSocketNotifier;

namespace nuvrel {

// The mount points that /proc/self/mountinfo (under the system root) lists,
// decoded: "\040" and the other octal escapes become the bytes they stand for.
QList<QByteArray> parseMountPoints(const QByteArray &mountinfo);

// Whether a mount point is where a drive is mounted: below /media,
// /run/media or /mnt.
bool isDriveMountPoint(const QByteArray &mountPoint);

// The drive mount points mounted now, in mountinfo order.
QList<QByteArray> mountedDrives(const Locations &locations);

// Says when a drive is mounted. The kernel marks /proc/self/mountinfo with
// POLLPRI whenever the mount table changes; each change is compared with the
// mount points seen before, and every new drive mount point is announced.
// Events arrive on the thread that owns the watcher.
class MountWatcher : public QObject
{
    Q_OBJECT

public:
    explicit MountWatcher(const Locations &locations, QObject *parent = nullptr);
    ~MountWatcher() override;

    // Reads the table again and announces what is new; the change
    // notification calls this, and so can a caller that knows of a change.
    void rescan();

signals:
    // mountPoint is the path as the system names it, not under the system root.
    void driveMounted(const QByteArray &mountPoint);

private:
    QByteArray m_mountinfo;
    UniqueFd m_fd;
    QSocketNotifier *m_notifier = nullptr;
    QSet<QByteArray> m_known;
};

} // namespace nuvrel
