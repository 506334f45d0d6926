#pragma once

#include "platform/FileIdentity.h"
#include "platform/Locations.h"
#include "platform/UniqueFd.h"

#include <QString>
#include <sys/stat.h>

namespace nuvrel {

// The text an item is skipped with when what is on disk is no longer what
// the scan saw: another file, another owner, or a link or a mount on the way.
QString changedSinceScanText();

// An item reached from its scan root downward, ready for *at() calls: every
// folder between the root and the item was opened without following a link
// and without crossing into another mount, so nothing swapped in above the
// item can lead the caller out of the root.
struct ConfinedItem
{
    enum class Status { opened, gone, changed, refused, failed };

    Status status = Status::failed;
    QString reason; // for every status but opened
    UniqueFd folder; // the item's folder
    QByteArray name; // the item's name in it
    struct stat now = {}; // the item as it is (lstat)
    QByteArray realPath; // folder's path as the kernel names it, plus name

    bool isOpen() const { return status == Status::opened; }
};

// Opens the folder of path, which must lie below scanRoot. An empty scanRoot
// confines only the last component: the folder is opened by its path. A
// root that is a symbolic link is opened only when the root policy admits
// it. When expected is given, an item that no longer matches it is changed.
ConfinedItem openConfinedItem(const QByteArray &scanRoot, const QByteArray &path,
                              const std::optional<FileIdentity> &expected, const Locations &locations);

// The path the kernel gives for an open folder; empty when it cannot say.
QByteArray pathOfOpenFolder(int fd);

} // namespace nuvrel
