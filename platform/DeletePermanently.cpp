#include "platform/ConfinedItem.h"
#include "platform/FileRemoval.h"
#include "platform/ItemPath.h"
#include "platform/StatInfo.h"
#include "platform/UniqueFd.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace nuvrel {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int kStrictFolderFlags = kFolderFlags | O_NOFOLLOW;

RemovalResult failure(const QString &why)
{
    RemovalResult result;
    result.error = why;
    return result;
}

RemovalResult refused()
{
    return failure(QStringLiteral("Refusing to delete a protected folder"));
}

QString mountedInsideText()
{
    return QStringLiteral("Another file system is mounted inside");
}

// Data stays on disk while another name links to it.
qint64 freedByUnlink(const struct stat &st)
{
    return st.st_nlink <= 1 || S_ISDIR(st.st_mode) ? qint64(st.st_size) : 0;
}

struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;

    static Identity of(const struct stat &st) { return {st.st_dev, st.st_ino}; }
    bool operator==(const Identity &) const = default;
};

std::optional<Identity> identityOfPath(const QByteArray &path)
{
    struct stat st = {};
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return Identity::of(st);
}

// Names in a folder, "." and ".." left out; read to the end so that the
// folder can be closed before anything below it is opened.
std::vector<QByteArray> readNames(int fd, int &error)
{
    std::vector<QByteArray> names;
    alignas(8) char buffer[32768];
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        if (n == 0)
            return names;
        if (n < 0) {
            error = errno;
            return names;
        }
        for (ssize_t offset = 0; offset < n;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer + offset);
            offset += entry->d_reclen;
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
    }
}

// Empties and removes one folder without following links or entering other
// mounts. Only the folder being emptied is open (plus the item's parent):
// each level is read whole, closed, and found again through "..", checked by
// device and inode, so depth costs memory, never descriptors.
class TreeRemover
{
public:
    TreeRemover(int parentFd, quint64 mountId, dev_t device)
        : m_parentFd(parentFd), m_mountId(mountId), m_device(device)
    {}

    // Empties and removes the folder name, which must still be expected.
    void removeFolder(const QByteArray &name, const Identity &expected)
    {
        struct stat st = {};
        UniqueFd current = openFolder(m_parentFd, name, st);
        if (!current.isValid())
            return;
        if (!(Identity::of(st) == expected)) {
            record(changedSinceScanText());
            return;
        }
        m_frames.push_back(frameFor(current.get(), name, st));
        while (!m_frames.empty()) {
            Frame &frame = m_frames.back();
            if (!frame.pending.empty()) {
                const QByteArray child = std::move(frame.pending.back());
                frame.pending.pop_back();
                if (UniqueFd childFd = removeOrOpen(current.get(), child, st); childFd.isValid()) {
                    m_frames.push_back(frameFor(childFd.get(), child, st));
                    current = std::move(childFd);
                }
                continue;
            }
            const Frame done = std::move(m_frames.back());
            m_frames.pop_back();
            if (m_frames.empty()) {
                current.reset();
                removeEmptyFolder(m_parentFd, done);
                return;
            }
            UniqueFd up(::openat(current.get(), "..", kStrictFolderFlags));
            if (!up.isValid())
                up = reopenFromTop(); // a folder that cannot be searched has no way up of its own
            if (!up.isValid() || ::fstat(up.get(), &st) != 0 || !(Identity::of(st) == m_frames.back().identity)) {
                // Moved while we worked: stop rather than act on an unknown folder.
                record(QStringLiteral("A folder was moved during the deletion"));
                return;
            }
            current = std::move(up);
            removeEmptyFolder(current.get(), done);
        }
    }

    qint64 bytesRemoved() const { return m_bytesRemoved; }
    qint64 bytesUnlinked() const { return m_bytesUnlinked; }
    const QString &firstError() const { return m_firstError; }

private:
    struct Frame
    {
        QByteArray name; // in the parent folder
        Identity identity;
        std::vector<QByteArray> pending;
    };

    // The deepest folder still on the stack, opened again from the item's
    // folder down through the names on the stack, each checked.
    UniqueFd reopenFromTop()
    {
        UniqueFd current(::fcntl(m_parentFd, F_DUPFD_CLOEXEC, 0));
        for (const Frame &frame : m_frames) {
            UniqueFd next(::openat(current.get(), frame.name.constData(), kStrictFolderFlags));
            struct stat st = {};
            if (!next.isValid() || ::fstat(next.get(), &st) != 0 || !(Identity::of(st) == frame.identity))
                return UniqueFd();
            current = std::move(next);
        }
        return current;
    }

    Frame frameFor(int fd, const QByteArray &name, const struct stat &st)
    {
        int error = 0;
        Frame frame{name, Identity::of(st), readNames(fd, error)};
        if (error)
            record(error);
        return frame;
    }

    // A folder of ours, opened without following a link, on the item's mount.
    UniqueFd openFolder(int parentFd, const QByteArray &name, struct stat &st)
    {
        UniqueFd fd(::openat(parentFd, name.constData(), kStrictFolderFlags));
        if (!fd.isValid()) {
            if (errno == ENOTDIR || errno == ELOOP)
                removeEntry(parentFd, name); // swapped for a link or a file: removed, not followed
            else if (errno != ENOENT)
                record(errno);
            return fd;
        }
        if (::fstat(fd.get(), &st) != 0) {
            record(errno);
            return UniqueFd();
        }
        const quint64 mountId = mountIdOf(fd.get());
        if (st.st_dev != m_device || (mountId != 0 && m_mountId != 0 && mountId != m_mountId)) {
            record(mountedInsideText());
            return UniqueFd();
        }
        return fd;
    }

    // Unlinks a non-folder entry; a folder is opened and handed back instead.
    UniqueFd removeOrOpen(int parentFd, const QByteArray &name, struct stat &st)
    {
        if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                record(errno);
            return UniqueFd();
        }
        if (S_ISDIR(st.st_mode))
            return openFolder(parentFd, name, st);
        unlinkCounted(parentFd, name, st);
        return UniqueFd();
    }

    void removeEntry(int parentFd, const QByteArray &name)
    {
        struct stat st = {};
        if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                record(errno);
            return;
        }
        if (S_ISDIR(st.st_mode))
            record(EBUSY); // changed again under us: leave it
        else
            unlinkCounted(parentFd, name, st);
    }

    void unlinkCounted(int parentFd, const QByteArray &name, const struct stat &st)
    {
        if (::unlinkat(parentFd, name.constData(), 0) == 0) {
            m_bytesRemoved += freedByUnlink(st);
            m_bytesUnlinked += st.st_size;
        } else if (errno != ENOENT) {
            record(errno);
        }
    }

    void removeEmptyFolder(int parentFd, const Frame &folder)
    {
        struct stat st = {};
        if (::fstatat(parentFd, folder.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                record(errno);
            return;
        }
        if (!(Identity::of(st) == folder.identity)) {
            record(QStringLiteral("A folder was replaced during the deletion"));
            return;
        }
        if (::unlinkat(parentFd, folder.name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            record(errno);
    }

    void record(int error) { record(errorText(error)); }
    void record(const QString &why)
    {
        // The first cause is the one worth telling; what follows from it
        // (a parent folder that is not empty) is not.
        if (m_firstError.isEmpty())
            m_firstError = why;
    }

    const int m_parentFd;
    const quint64 m_mountId;
    const dev_t m_device;
    std::vector<Frame> m_frames;
    qint64 m_bytesRemoved = 0;
    qint64 m_bytesUnlinked = 0;
    QString m_firstError;
};

// "/", the home (as $HOME and as the account names it) and every folder
// holding one of them.
bool isProtectedFolder(const Identity &identity, const QByteArray &realPath)
{
    if (identity == identityOfPath("/"))
        return true;
    for (const QByteArray &home : {userHomeDirectory(), accountHomeDirectory()}) {
        if (home.isEmpty())
            continue;
        if (identity == identityOfPath(home) || isSameOrInside(resolvedPath(home), realPath))
            return true;
    }
    return false;
}

bool isMountRoot(const struct statx &stx, quint64 parentMountId)
{
#ifdef STATX_ATTR_MOUNT_ROOT
    if ((stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return true;
#endif
    return (stx.stx_mask & STATX_MNT_ID) && parentMountId != 0 && stx.stx_mnt_id != parentMountId;
}

} // namespace

RemovalResult removalNotReached(RemovalStatus status, const QString &why)
{
    RemovalResult result;
    result.status = status;
    result.error = why;
    return result;
}

std::optional<RemovalResult> resultIfNotOpened(const ConfinedItem &item)
{
    switch (item.status) {
    case ConfinedItem::Status::opened:
        break;
    case ConfinedItem::Status::gone:
        return removalNotReached(RemovalStatus::gone, item.reason);
    case ConfinedItem::Status::changed:
        return removalNotReached(RemovalStatus::changed, item.reason);
    case ConfinedItem::Status::refused:
        return removalNotReached(RemovalStatus::refused, item.reason);
    case ConfinedItem::Status::failed:
        return removalNotReached(RemovalStatus::failed, item.reason);
    }
    return std::nullopt;
}

RemovalResult deletePermanently(const RemovalTarget &target, const Locations &locations)
{
    const ConfinedItem item = openConfinedItem(target.scanRoot, target.path, target.identity, locations);
    if (std::optional<RemovalResult> notOpened = resultIfNotOpened(item))
        return *notOpened;
    const int parentFd = item.folder.get();
    const char *name = item.name.constData();

    struct statx stx
    {};
    if (::statx(parentFd, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &stx) != 0)
        return errno == ENOENT ? removalNotReached(RemovalStatus::gone, errorText(errno)) : failure(errorText(errno));
    const Identity identity{makedev(stx.stx_dev_major, stx.stx_dev_minor), stx.stx_ino};
    if (!(identity == Identity::of(item.now)))
        return removalNotReached(RemovalStatus::changed, changedSinceScanText());
    if (isProtectedFolder(identity, item.realPath))
        return refused();

    RemovalResult result;
    if (!S_ISDIR(stx.stx_mode)) {
        if (::unlinkat(parentFd, name, 0) == 0) {
            result.bytesRemoved = freedByUnlink(item.now);
            result.itemSize = item.now.st_size;
        } else if (errno == ENOENT)
            return removalNotReached(RemovalStatus::gone, errorText(errno));
        else
            return failure(errorText(errno));
        result.ok = true;
        result.status = RemovalStatus::done;
        return result;
    }
    const quint64 parentMountId = mountIdOf(parentFd);
    if (isMountRoot(stx, parentMountId))
        return failure(QStringLiteral("Refusing to delete a mount point"));

    TreeRemover remover(parentFd, (stx.stx_mask & STATX_MNT_ID) ? stx.stx_mnt_id : 0, identity.device);
    remover.removeFolder(item.name, identity);
    result.bytesRemoved = remover.bytesRemoved();
    result.itemSize = remover.bytesUnlinked();
    struct stat st = {};
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        result.ok = true;
        result.status = RemovalStatus::done;
        return result;
    }
    result.error = remover.firstError().isEmpty() ? errorText(ENOTEMPTY) : remover.firstError();
    return result;
}

} // namespace nuvrel
