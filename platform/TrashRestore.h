#pragma once

#include <QByteArray>
#include <QString>

namespace nuvrel {

enum class PutBackStatus {
    restored, // back at its original path, its .trashinfo removed
    taken, // something else now stands at the original path: left in the Trash
    emptied, // no longer in the Trash
    failed, // the error says why; the item stays in the Trash
};

struct PutBackResult
{
    PutBackStatus status = PutBackStatus::failed;
    QString error;
};

// Whether trashFolder/files/name is still there (as anything, a link too).
bool isStillInTrash(const QByteArray &trashFolder, const QByteArray &name);

// Whether folder is a Trash: a folder named "Trash" (the home Trash), or
// ".Trash-UID" or ".Trash/UID" (UID the user's own) at the top of a mount,
// holding files/ and info/ folders; no link anywhere in its last parts.
bool isTrashFolder(const QByteArray &folder);

// Whether trashFolder is the Trash of a drive that is not connected now: a
// ".Trash-UID" or ".Trash/UID" that is not there, under a folder that is not
// a mount point.
bool isOnAbsentDrive(const QByteArray &trashFolder);

// Returns trashFolder/files/name to originalPath by one rename that never
// replaces anything (renameat2 with RENAME_NOREPLACE), then removes
// info/name.trashinfo. trashFolder must be a Trash (isTrashFolder).
// originalPath's folder is reached from root (opened by its path; root
// must hold originalPath) one folder at a time without following a link,
// so a folder swapped for a link meanwhile never leads elsewhere; missing
// folders are made again, as the user's own. Nothing is copied: an original
// path on another file system fails and the item stays in the Trash.
PutBackResult putBackFromTrash(const QByteArray &trashFolder, const QByteArray &name, const QByteArray &originalPath,
                               const QByteArray &root);

} // namespace nuvrel
