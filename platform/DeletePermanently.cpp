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

struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;

    static Identity of(const struct stat &st) { return { st.st_dev, st.st_ino }; }
    bool operator==(const Identity &) const = default;
};

std::optional<Identity> identityOfPath(const QByteArray &path)
{
    struct stat st {};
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
        : m_parentFd(parentFd), m_mountId(mountId), m_device(device) { }

    void removeFolder(const QByteArray &name)
    {
        struct stat st {};
        UniqueFd current = openFolder(m_parentFd, name, st);
        if (!current.isValid())
            return;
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
    const QString &firstError() const { return m_firstError; }

private:
    struct Frame
    {
        QByteArray name; // in the parent folder
        Identity identity;
        std::vector<QByteArray> pending;
    };

    Frame frameFor(int fd, const QByteArray &name, const struct stat &st)
    {
        int error = 0;
        Frame frame { name, Identity::of(st), readNames(fd, error) };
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
        unlinkCounted(parentFd, name, st.st_size);
        return UniqueFd();
    }

    void removeEntry(int parentFd, const QByteArray &name)
    {
        struct stat st {};
        if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                record(errno);
            return;
        }
        if (S_ISDIR(st.st_mode))
            record(EBUSY); // changed again under us: leave it
        else
            unlinkCounted(parentFd, name, st.st_size);
    }

    void unlinkCounted(int parentFd, const QByteArray &name, qint64 size)
    {
        if (::unlinkat(parentFd, name.constData(), 0) == 0)
            m_bytesRemoved += size;
        else if (errno != ENOENT)
            record(errno);
    }

    void removeEmptyFolder(int parentFd, const Frame &folder)
    {
        struct stat st {};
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
    QString m_firstError;
};

bool isMountRoot(const struct statx &stx, quint64 parentMountId)
{
#ifdef STATX_ATTR_MOUNT_ROOT
    if ((stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return true;
#endif
    return (stx.stx_mask & STATX_MNT_ID) && parentMountId != 0 && stx.stx_mnt_id != parentMountId;
}

} // namespace

RemovalResult deletePermanently(const QByteArray &path)
{
    const std::optional<ItemPath> item = splitItemPath(path);
    if (!item)
        return refused();
    const UniqueFd parentFd(::open(item->folder.constData(), kFolderFlags));
    if (!parentFd.isValid())
        return failure(errorText(errno));
    const char *name = item->name.constData();

    struct statx stx {};
    if (::statx(parentFd.get(), name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &stx) != 0)
        return failure(errorText(errno));
    const Identity identity { makedev(stx.stx_dev_major, stx.stx_dev_minor), stx.stx_ino };
    const QByteArray home = userHomeDirectory();
    if (identity == identityOfPath("/") || identity == identityOfPath(home))
        return refused();

    RemovalResult result;
    if (!S_ISDIR(stx.stx_mode)) {
        if (::unlinkat(parentFd.get(), name, 0) == 0)
            result.bytesRemoved = qint64(stx.stx_size);
        else if (errno != ENOENT)
            return failure(errorText(errno));
        result.ok = true;
        return result;
    }
    const QByteArray folder = resolvedPath(item->folder);
    if (isSameOrInside(resolvedPath(home), (folder == "/" ? QByteArray() : folder) + '/' + item->name))
        return refused();
    const quint64 parentMountId = mountIdOf(parentFd.get());
    if (isMountRoot(stx, parentMountId))
        return failure(QStringLiteral("Refusing to delete a mount point"));

    TreeRemover remover(parentFd.get(), (stx.stx_mask & STATX_MNT_ID) ? stx.stx_mnt_id : 0, identity.device);
    remover.removeFolder(item->name);
    result.bytesRemoved = remover.bytesRemoved();
    struct stat st {};
    if (::fstatat(parentFd.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        result.ok = true;
        return result;
    }
    result.error = remover.firstError().isEmpty() ? errorText(ENOTEMPTY) : remover.firstError();
    return result;
}

} // namespace nuvrel
