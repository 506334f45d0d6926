#pragma once

#include "platform/FileIdentity.h"
#include "platform/Locations.h"

#include <QString>
#include <functional>
#include <optional>

namespace nuvrel {

enum class RemovalStatus {
    done, // removed, or moved to the Trash
    gone, // nothing was there any more: not a failure
    changed, // not what the scan saw: left alone
    refused, // a protected item, or one outside its scan root: left alone
    failed, // tried, and the error says why
};

struct RemovalResult
{
    bool ok = false; // done
    RemovalStatus status = RemovalStatus::failed;
    // Why it failed, for the user ("Permission denied", …); empty on success.
    QString error;
    // Bytes really gone (apparent sizes of what was unlinked); a move to the
    // Trash unlinks nothing and leaves it 0.
    qint64 bytesRemoved = 0;
    // The apparent size of what went, measured as it went: the item moved to
    // the Trash, or every file unlinked whether or not another name keeps it.
    qint64 itemSize = 0;
    // Where a move to the Trash put the item: the Trash folder and the
    // entry's name in its files/ folder.
    QByteArray trashFolder;
    QByteArray trashName;

    explicit operator bool() const { return ok; }
};

// An item to act on, with what its scan saw. The path is opened from the
// scan root downward, never through a link or across a mount, and the item
// must still match its identity; an empty scan root confines the last
// component only, and no identity skips that check.
struct RemovalTarget
{
    QByteArray path;
    QByteArray scanRoot;
    std::optional<FileIdentity> identity;
};

// Told where an item is about to go in the Trash, after every check and just
// before it moves; false keeps it where it is.
using TrashPlacement = std::function<bool(const QByteArray &trashFolder, const QByteArray &trashName)>;

RemovalResult moveToTrash(const RemovalTarget &target, const Locations &locations,
                          const TrashPlacement &aboutToMove = {});
RemovalResult deletePermanently(const RemovalTarget &target, const Locations &locations);

// Moves the item to the Trash of its own file system by rename, following
// the freedesktop.org Trash specification; never copies. The home Trash is
// locations.dataHome/Trash; an item on another mount goes to that mount's
// own Trash. On failure the item stays where it was. "/", the home folder,
// anything that holds it and the Trash itself are refused.
inline RemovalResult moveToTrash(const QByteArray &path, const Locations &locations)
{
    return moveToTrash(RemovalTarget{path, {}, {}}, locations);
}

// Removes a file, a link (never its target) or a folder with everything below
// it, without following links or entering other mounts. What cannot be
// removed is passed over and the rest goes on; succeeds only when the item is
// gone. "/", the user's home folder, any folder holding it and a mount point
// are refused.
// Bytes count only for files whose last link goes.
inline RemovalResult deletePermanently(const QByteArray &path)
{
    return deletePermanently(RemovalTarget{path, {}, {}}, Locations::forCurrentUser());
}

// The result of an item that could not be reached as scanned.
RemovalResult removalNotReached(RemovalStatus status, const QString &why);
struct ConfinedItem;
// The result for an item that openConfinedItem did not open; nothing when
// it did.
std::optional<RemovalResult> resultIfNotOpened(const ConfinedItem &item);

} // namespace nuvrel
