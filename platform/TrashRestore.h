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

// Returns trashFolder/files/name to originalPath by one rename that never
// replaces anything (renameat2 with RENAME_NOREPLACE), then removes
// info/name.trashinfo. Missing folders above originalPath are made again,
// as the user's own. Nothing is copied: an original path on another file
// system fails and the item stays in the Trash.
PutBackResult putBackFromTrash(const QByteArray &trashFolder, const QByteArray &name, const QByteArray &originalPath);

} // namespace nuvrel
