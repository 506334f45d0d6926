#pragma once

#include <QByteArray>
#include <QHash>
#include <sys/types.h>

namespace nuvrel {

// Names for file systems that outlive their device numbers: a drive plugged
// in again, or a network share mounted again, usually gets another device
// number but keeps its UUID or its source. Without root: the UUIDs come from
// udev's /dev/disk/by-uuid links, the sources from /proc/self/mountinfo.
class VolumeKeys
{
public:
    // Reads the mount table and UUID links under systemRoot ("/" on a real
    // system). Either may be missing (a container without udev): device
    // numbers are then the names.
    static VolumeKeys read(const QByteArray &systemRoot);
    // From given texts: the mount table, and pairs of UUID and block device.
    static VolumeKeys from(const QByteArray &mountInfo, const QHash<dev_t, QByteArray> &uuidsByDevice);

    // "uuid:UUID" for a block device with a UUID; "net:TYPE:SOURCE" for a
    // network file system; "dev:MAJOR:MINOR" otherwise.
    QByteArray keyOf(dev_t device) const;

private:
    QHash<dev_t, QByteArray> m_keys;
};

} // namespace nuvrel
