#pragma once

#include "platform/Locations.h"
#include "platform/PathsInUse.h"
#include "platform/TmpfilesAges.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace nuvrel {

// Decides whether an entry directly inside a shared temporary folder (/tmp
// or /var/tmp under the system root) may be cleaned, by the rule
// systemd-tmpfiles follows for the same folders, since other programs keep
// their live work there. An entry stays when:
// - it belongs to another user;
// - a running program holds it, or anything inside it, open, works in it or
//   runs from it;
// - anything in it, the entry included, was read, written or changed more
//   recently than the age tmpfiles.d gives the folder. Folders count by
//   their modification and change times only: listing a folder, as every
//   scan does, moves its access time;
// - a file system is mounted in it, or something in it cannot be examined.
// The configuration and the running programs are read once, when the check
// is made; check many entries with one object.
class TempEntryCheck
{
public:
    explicit TempEntryCheck(const Locations &locations);
    TempEntryCheck(const Locations &locations, const TempFolderAges &ages, PathsInUse pathsInUse);

    // A short reason for the user, or nothing when the entry may go (also
    // when it is already gone).
    std::optional<QString> reasonToKeep(const QByteArray &path, const QByteArray &sharedTempFolder,
                                        const QDateTime &now) const;

private:
    Locations m_locations;
    TempFolderAges m_ages;
    PathsInUse m_pathsInUse;
};

// The check for one entry, with the configuration and /proc read now: for
// the moment just before the entry is removed.
std::optional<QString> reasonToKeepTempEntry(const QByteArray &path, const QByteArray &sharedTempFolder,
                                             const Locations &locations, const QDateTime &now);

// "10 days", "12 hours", "30 minutes", "1 second": an age as the reasons
// above name it.
QString ageText(qint64 milliseconds);

} // namespace nuvrel
