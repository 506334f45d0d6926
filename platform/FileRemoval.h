#pragma once

#include "platform/Locations.h"

#include <QString>

namespace nuvrel {

struct RemovalResult
{
    bool ok = false;
    // Why it failed, for the user ("Permission denied", …); empty on success.
    QString error;
    // Bytes really gone (apparent sizes of what was unlinked); a move to the
    // Trash unlinks nothing and leaves it 0.
    qint64 bytesRemoved = 0;

    explicit operator bool() const { return ok; }
};

// Moves the item to the Trash of its own file system by rename, following
// the freedesktop.org Trash specification; never copies. The home Trash is
// locations.dataHome/Trash; an item on another mount goes to that mount's
// own Trash. On failure the item stays where it was. "/", the home folder,
// anything that holds it and the Trash itself are refused.
RemovalResult moveToTrash(const QByteArray &path, const Locations &locations);

// Removes a file, a link (never its target) or a folder with everything below
// it, without following links or entering other mounts. What cannot be
// removed is passed over and the rest goes on; succeeds only when the item is
// gone. "/", the user's home folder, any folder holding it and a mount point
// are refused.
RemovalResult deletePermanently(const QByteArray &path);

} // namespace nuvrel
