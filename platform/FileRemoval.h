#pragma once

#include "platform/Locations.h"

#include <QString>

namespace nuvrel {

struct RemovalResult
{
    bool ok = false;
    // Why it failed, for the user ("Permission denied", …); empty on success.
    QString error;
    // Bytes really gone (apparent sizes of what was unlinked).
    qint64 bytesRemoved = 0;

    explicit operator bool() const { return ok; }
};

// Moves the item to the Trash of its own file system by rename, following
// the freedesktop.org Trash specification; never copies. On failure the item
// stays where it was.
RemovalResult moveToTrash(const QByteArray &path, const Locations &locations);

// Removes a file, a link (never its target) or a folder with everything below
// it, without following links or entering other mounts. Succeeds only when
// the item is gone.
RemovalResult deletePermanently(const QByteArray &path);

} // namespace nuvrel
