/*
 * Creates, reads, lists and removes fixture entries by raw byte paths through POSIX calls, and
 * records a tree's state so a test can compare it before and after. makeFolder and makeParentOf
 * call each other, so missing parents are made top-down only when a create fails for lack of them;
 * writeFile and makeLink make the parent first. treeSnapshot walks the tree with namesIn and lstat
 * and keys each entry by its path relative to the root. ScopedMount owns a mount target and
 * detaches it when destroyed; an empty target stands for no mount.
 */
#include "support/FileFixture.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace nuvrel::testing {

namespace {

bool makeParentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A slash at index 0 or no slash at all (-1) leaves no parent to make; for "a/b/c" this makes
    // "a/b".
    return slash <= 0 || makeFolder(path.left(slash));
}

} // namespace

bool makeFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0755) == 0)
        return true;
    // An existing entry of any type counts as success.
    if (errno == EEXIST)
        return true;
    // ENOENT means a parent is missing: make the parents, then retry the mkdir once. Any other
    // error fails.
    return errno == ENOENT && makeParentOf(path) && ::mkdir(path.constData(), 0755) == 0;
}

bool writeFile(const QByteArray &path, const QByteArray &content)
{
    if (!makeParentOf(path))
        return false;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A single write call; a short write counts as failure and is not retried.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // The descriptor is closed even when the write failed.
    return ::close(fd) == 0 && written;
}

bool makeLink(const QByteArray &target, const QByteArray &path)
{
    return makeParentOf(path) && ::symlink(target.constData(), path.constData()) == 0;
}

QByteArray readFile(const QByteArray &path)
{
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (fd < 0)
        return content;
    char buffer[4096];
    ssize_t n;
    // Reads until end of file (0) or an error (-1); on an error the bytes read so far are
    // returned.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, n);
    ::close(fd);
    return content;
}

bool entryExists(const QByteArray &path)
{
    struct stat st = {};
    // lstat does not follow links, so a dangling link still counts.
    return ::lstat(path.constData(), &st) == 0;
}

QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    // A missing or unreadable folder yields an empty list.
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    // Bytewise sorting makes the order independent of readdir.
    std::sort(names.begin(), names.end());
    return names;
}

void removeTree(const QByteArray &path)
{
    ::nftw(
        path.constData(),
        [](const char *entry, const struct stat *, int type, FTW *) {
            // FTW_DEPTH reports a folder (FTW_DP) after its contents, so it is already empty when
            // rmdir runs. Every other entry is unlinked. Failures are ignored, and returning 0
            // keeps the walk going.
            if (type == FTW_DP)
                ::rmdir(entry);
            else
                ::unlink(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

namespace {

void snapshotInto(const QByteArray &root, const QByteArray &relative, const QList<QByteArray> &excluded,
                  QMap<QByteArray, QByteArray> &snapshot)
{
    // At the top level relative is empty, so this lists root + "/".
    for (const QByteArray &name : namesIn(root + '/' + relative)) {
        // With relative "a" and name "b", entry is "a/b".
        const QByteArray entry = relative.isEmpty() ? name : relative + '/' + name;
        // Only exact relative paths match. Skipping a folder also skips everything below it,
        // because the recursion is never reached.
        if (excluded.contains(entry))
            continue;
        const QByteArray path = root + '/' + entry;
        struct stat st = {};
        // An entry that vanished after it was listed is left out.
        if (::lstat(path.constData(), &st) != 0)
            continue;
        // Octal st_mode holds both the type and the permission bits, e.g. "100644" for a regular
        // file with mode 0644.
        QByteArray description = QByteArray::number(st.st_mode, 8);
        if (S_ISREG(st.st_mode)) {
            // The inode and the nanosecond modification time catch a file that was replaced or
            // touched with the same content; the digest catches changed content.
            description += ' ' + QByteArray::number(quint64(st.st_ino)) + ' '
                + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec))
                + ' ' + QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex();
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t length = ::readlink(path.constData(), target, sizeof target);
            // readlink does not null-terminate, so its length is used. A failure (-1) is clamped
            // to an empty target.
            description += " -> " + QByteArray(target, int(std::max<ssize_t>(length, 0)));
        }
        snapshot.insert(entry, description);
        // Links to folders are not descended into, because lstat reports them as links.
        if (S_ISDIR(st.st_mode))
            snapshotInto(root, entry, excluded, snapshot);
    }
}

} // namespace

QMap<QByteArray, QByteArray> treeSnapshot(const QByteArray &root, const QList<QByteArray> &excluded)
{
    QMap<QByteArray, QByteArray> snapshot;
    snapshotInto(root, QByteArray(), excluded, snapshot);
    return snapshot;
}

int openDescriptorCount()
{
    // The count includes the descriptor opendir holds while it reads the listing.
    return int(namesIn("/proc/self/fd").size());
}

ScopedMount ScopedMount::bind(const QByteArray &source, const QByteArray &target)
{
    // On failure the target is empty, so isMounted() is false and the destructor does nothing.
    if (::mount(source.constData(), target.constData(), nullptr, MS_BIND, nullptr) != 0)
        return ScopedMount(QByteArray());
    return ScopedMount(target);
}

ScopedMount ScopedMount::tmpfs(const QByteArray &target, const QByteArray &size)
{
    const QByteArray options = "size=" + size + ",mode=0755";
    // tmpfs ignores the source, which only names the mount. nosuid and nodev keep set-id bits and
    // device nodes inert inside it.
    if (::mount("nuvrel-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
        return ScopedMount(QByteArray());
    return ScopedMount(target);
}

// The moved-from object is left with an empty target, so only the new owner unmounts.
ScopedMount::ScopedMount(ScopedMount &&other) noexcept : m_target(std::exchange(other.m_target, QByteArray()))
{}

ScopedMount::~ScopedMount()
{
    // MNT_DETACH unmounts lazily even while something still uses the mount. Errors are ignored.
    if (!m_target.isEmpty())
        ::umount2(m_target.constData(), MNT_DETACH);
}

} // namespace nuvrel::testing
