#include "platform/ConfinedItem.h"
#include "platform/DirectoryWalk.h"
#include "platform/FileRemoval.h"
#include "platform/ItemPath.h"
#include "platform/StatInfo.h"
#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int kStrictFolderFlags = kFolderFlags | O_NOFOLLOW;
constexpr qsizetype kNameMax = 255;
// Enough for any real collision; a Trash this crowded is left alone rather
// than searched without end.
constexpr int kNameAttempts = 10000;
const QByteArray kInfoSuffix = ".trashinfo";

RemovalResult failure(const QString &why)
{
    RemovalResult result;
    result.error = why;
    return result;
}

RemovalResult failure(int error)
{
    return failure(errorText(error));
}

RemovalResult refused()
{
    return failure(QStringLiteral("Refusing to move a protected folder to the Trash"));
}

// Which mount an open object lives on. Bind mounts share st_dev, so the
// mount id decides when the kernel gives one.
struct MountKey
{
    quint64 mountId = 0;
    dev_t device = 0;

    bool sameAs(const MountKey &other) const
    {
        if (mountId != 0 && other.mountId != 0)
            return mountId == other.mountId;
        return device == other.device;
    }
};

std::optional<MountKey> mountOf(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return MountKey{mountIdOf(fd), st.st_dev};
}

std::optional<MountKey> mountOfPath(const QByteArray &path)
{
    const UniqueFd fd(::open(path.constData(), O_PATH | O_CLOEXEC));
    if (!fd.isValid())
        return std::nullopt;
    return mountOf(fd.get());
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The mount of the nearest folder of path that exists.
std::optional<MountKey> mountOfNearestExisting(QByteArray path)
{
    for (;;) {
        if (std::optional<MountKey> key = mountOfPath(path))
            return key;
        if (errno != ENOENT || path == "/")
            return std::nullopt;
        path = parentOf(path);
    }
}

// The top folder of the mount that holds folder (a resolved path).
QByteArray mountTopOf(QByteArray folder, const MountKey &mount)
{
    while (folder != "/") {
        const QByteArray up = parentOf(folder);
        const std::optional<MountKey> upMount = mountOfPath(up);
        if (!upMount || !upMount->sameAs(mount))
            return folder;
        folder = up;
    }
    return folder;
}

// Creates every missing folder of an absolute path, private to the user.
int makeFolders(const QByteArray &path)
{
    qsizetype from = 1;
    while (from <= path.size()) {
        qsizetype slash = path.indexOf('/', from);
        if (slash < 0)
            slash = path.size();
        const QByteArray prefix = path.left(slash);
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
        from = slash + 1;
    }
    return 0;
}

// Opens the folder name inside parent, creating it private if missing.
UniqueFd openOrMakeFolder(int parentFd, const char *name, int &error, bool *created = nullptr)
{
    const bool made = ::mkdirat(parentFd, name, 0700) == 0;
    if (!made && errno != EEXIST) {
        error = errno;
        return UniqueFd();
    }
    if (created)
        *created = made;
    UniqueFd fd(::openat(parentFd, name, kStrictFolderFlags));
    if (!fd.isValid())
        error = errno;
    return fd;
}

struct TrashFolder
{
    UniqueFd trash;
    QByteArray location; // resolved path of the trash folder
    QByteArray pathBase; // Path= is relative to this folder; empty: absolute
    UniqueFd files;
    UniqueFd info;
};

// $topdir/.Trash/$uid: only under a real, sticky, shared .Trash, and only a
// real folder of the user's own.
UniqueFd sharedMountTrash(int topFd, const QByteArray &userFolder)
{
    struct stat st = {};
    if (::fstatat(topFd, ".Trash", &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_ISVTX))
        return UniqueFd();
    const UniqueFd shared(::openat(topFd, ".Trash", kStrictFolderFlags));
    if (!shared.isValid())
        return UniqueFd();
    int error = 0;
    UniqueFd own = openOrMakeFolder(shared.get(), userFolder.constData(), error);
    if (!own.isValid() || ::fstat(own.get(), &st) != 0 || st.st_uid != ::getuid())
        return UniqueFd();
    return own;
}

// $topdir/.Trash-$uid: a real folder of the user's own that nobody else may
// enter; a link or someone else's folder there is never used.
UniqueFd privateMountTrash(int topFd, const QByteArray &name, int &error)
{
    bool created = false;
    UniqueFd fd = openOrMakeFolder(topFd, name.constData(), error, &created);
    if (!fd.isValid())
        return fd;
    if (created)
        ::fchmod(fd.get(), 0700); // the umask may have taken bits we need
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 0777) != 0700) {
        error = EPERM;
        return UniqueFd();
    }
    return fd;
}

// Finds (and creates where needed) the Trash on the item's own mount.
std::optional<TrashFolder> trashFor(const QByteArray &itemFolder, const MountKey &itemMount, const Locations &locations,
                                    int &error)
{
    TrashFolder folder;
    const QByteArray homeTrash = locations.dataHome + "/Trash";
    const std::optional<MountKey> homeMount = mountOfNearestExisting(homeTrash);
    if (homeMount && homeMount->sameAs(itemMount)) {
        if ((error = makeFolders(homeTrash)) != 0)
            return std::nullopt;
        folder.trash = UniqueFd(::open(homeTrash.constData(), kFolderFlags));
        const std::optional<MountKey> trashMount = folder.trash.isValid() ? mountOf(folder.trash.get()) : std::nullopt;
        if (trashMount && trashMount->sameAs(itemMount))
            folder.location = resolvedPath(homeTrash);
        else
            folder.trash.reset(); // the home Trash leads elsewhere: try the mount's own
    }
    if (!folder.trash.isValid()) {
        const QByteArray top = mountTopOf(itemFolder, itemMount);
        const UniqueFd topFd(::open(top.constData(), kStrictFolderFlags));
        if (!topFd.isValid()) {
            error = errno;
            return std::nullopt;
        }
        const QByteArray uid = QByteArray::number(::getuid());
        const QByteArray topPrefix = top == "/" ? QByteArray() : top;
        folder.trash = sharedMountTrash(topFd.get(), uid);
        folder.location = topPrefix + "/.Trash/" + uid;
        if (!folder.trash.isValid()) {
            folder.trash = privateMountTrash(topFd.get(), ".Trash-" + uid, error);
            folder.location = topPrefix + "/.Trash-" + uid;
        }
        if (!folder.trash.isValid())
            return std::nullopt;
        folder.pathBase = top;
    }
    folder.files = openOrMakeFolder(folder.trash.get(), "files", error);
    if (!folder.files.isValid())
        return std::nullopt;
    folder.info = openOrMakeFolder(folder.trash.get(), "info", error);
    if (!folder.info.isValid())
        return std::nullopt;
    return folder;
}

// name, then name.2.ext, name.3.ext, …, kept short enough for the info
// file's name.
QByteArray candidateName(const QByteArray &name, int attempt)
{
    qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || name.size() - dot > 16)
        dot = name.size(); // no extension worth keeping apart
    QByteArray stem = name.left(dot);
    const QByteArray extension = name.mid(dot);
    const QByteArray counter = attempt > 1 ? '.' + QByteArray::number(attempt) : QByteArray();
    const qsizetype room = kNameMax - kInfoSuffix.size() - counter.size() - extension.size();
    if (stem.size() > room) {
        stem.truncate(room);
        // Do not leave half a UTF-8 character at the cut.
        while (!stem.isEmpty() && (uchar(stem.back()) & 0xC0) == 0x80)
            stem.chop(1);
        if (!stem.isEmpty() && uchar(stem.back()) >= 0xC0)
            stem.chop(1);
    }
    return stem + counter + extension;
}

QByteArray localDeletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return QByteArray(text, qsizetype(length));
}

QByteArray trashInfo(const QByteArray &itemPath, const QByteArray &pathBase)
{
    QByteArray recorded = itemPath;
    if (!pathBase.isEmpty() && isSameOrInside(itemPath, pathBase))
        recorded = itemPath.mid(pathBase == "/" ? 1 : pathBase.size() + 1);
    return "[Trash Info]\nPath=" + recorded.toPercentEncoding("/") + "\nDeletionDate=" + localDeletionDate() + '\n';
}

// Writes, flushes to disk and closes; 0 or the errno of the first failure.
int writeDurably(UniqueFd fd, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd.get(), data.constData() + written, size_t(data.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += n;
    }
    if (::fsync(fd.get()) != 0)
        return errno;
    if (::close(fd.release()) != 0)
        return errno;
    return 0;
}

int renameWithoutReplacing(int fromFd, const char *from, int toFd, const char *to)
{
    if (::renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // File systems without RENAME_NOREPLACE: the target was checked free.
    return ::renameat(fromFd, from, toFd, to) == 0 ? 0 : errno;
}

bool sameObject(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

} // namespace

RemovalResult moveToTrash(const RemovalTarget &target, const Locations &locations, const TrashPlacement &aboutToMove)
{
    const ConfinedItem item = openConfinedItem(target.scanRoot, target.path, target.identity, locations);
    if (std::optional<RemovalResult> notOpened = resultIfNotOpened(item))
        return *notOpened;
    const int folderFd = item.folder.get();
    const struct stat &original = item.now;
    const QByteArray &itemPath = item.realPath;
    const QByteArray itemFolder = itemPath.left(itemPath.lastIndexOf('/')).isEmpty()
        ? QByteArray("/")
        : itemPath.left(itemPath.lastIndexOf('/'));
    for (const QByteArray &home : {locations.home, userHomeDirectory(), accountHomeDirectory()}) {
        if (!home.isEmpty() && isSameOrInside(resolvedPath(home), itemPath))
            return refused();
    }

    const std::optional<MountKey> itemMount = mountOf(folderFd);
    if (!itemMount)
        return failure(errno);
    int error = 0;
    std::optional<TrashFolder> trash = trashFor(itemFolder, *itemMount, locations, error);
    if (!trash)
        return failure(error);
    if (isSameOrInside(trash->location, itemPath) || isSameOrInside(itemPath, trash->location))
        return refused();

    const QByteArray info = trashInfo(itemPath, trash->pathBase);
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const QByteArray name = candidateName(item.name, attempt);
        const QByteArray infoName = name + kInfoSuffix;
        UniqueFd infoFd(::openat(trash->info.get(), infoName.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFd.isValid()) {
            if (errno == EEXIST)
                continue;
            return failure(errno);
        }
        const auto dropInfo = [&] { ::unlinkat(trash->info.get(), infoName.constData(), 0); };
        struct stat st = {};
        if (::fstatat(trash->files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            dropInfo(); // an entry in files/ whose info went missing keeps its name
            continue;
        }
        if (const int writeError = writeDurably(std::move(infoFd), info)) {
            dropInfo();
            return failure(writeError);
        }
        if (::fstatat(folderFd, item.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !sameObject(st, original)) {
            dropInfo();
            return removalNotReached(RemovalStatus::changed, changedSinceScanText());
        }
        if (aboutToMove && !aboutToMove(trash->location, name)) {
            dropInfo();
            return removalNotReached(RemovalStatus::refused, QStringLiteral("could not be recorded"));
        }
        const int renameError = renameWithoutReplacing(folderFd, item.name.constData(), trash->files.get(),
                                                       name.constData());
        if (renameError == 0) {
            RemovalResult result;
            result.ok = true;
            result.status = RemovalStatus::done;
            result.trashFolder = trash->location;
            result.trashName = name;
            // Measured where it now is, so that what a report says moved is
            // what did, not what the scan once saw.
            result.itemSize = S_ISDIR(original.st_mode) ? totalApparentSize(trash->location + "/files/" + name)
                                                        : qint64(original.st_size);
            return result;
        }
        dropInfo();
        if (renameError != EEXIST)
            return failure(renameError);
    }
    return failure(QStringLiteral("No free name in the Trash"));
}

} // namespace nuvrel
