#pragma once

#include "platform/Locations.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <sys/types.h>

namespace nuvrel {

// One mount of /proc/self/mountinfo, as far as access dates go.
struct MountAccessDates
{
    quint64 mountId = 0;
    dev_t device = 0; // the "major:minor" field
    // False on a mount with the noatime option, where reading a file leaves
    // its access date alone, and on a read-only mount, where nothing updates
    // it. relatime and strictatime keep access dates.
    bool recordsAccess = true;
};

// The mounts of a mountinfo text; a line that does not have the fields of
// one is passed over.
QList<MountAccessDates> parseMountAccessDates(const QByteArray &mountinfo);

// Says whether an entry's access date tells when it was last read, so that
// nothing calls a file unused on the word of a date that never moves.
class AccessDateMounts
{
public:
    // The mount table under the system root. When it cannot be read no
    // access date is trusted.
    static AccessDateMounts read(const Locations &locations);
    explicit AccessDateMounts(QList<MountAccessDates> mounts) : m_mounts(std::move(mounts)) {}

    // The mount is found by its id where the kernel gives one and the table
    // lists it (bind mounts share a device but not their options); otherwise
    // by the device, and then any mount of that device without access dates
    // makes the date untrusted. An entry on no listed mount has no date worth
    // trusting either.
    bool recordsAccess(std::optional<quint64> mountId, dev_t device) const;
    // The same for the entry at path (not following a link), which is on
    // device as its lstat said.
    bool recordsAccessAt(const QByteArray &path, dev_t device) const;

private:
    QList<MountAccessDates> m_mounts;
};

} // namespace nuvrel
