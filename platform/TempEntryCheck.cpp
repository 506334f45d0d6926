#include "platform/TempEntryCheck.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {
namespace {

// Past these the entry is kept rather than judged on part of its contents.
constexpr int kEntryLimit = 1'000'000;
constexpr int kDepthLimit = 128; // one descriptor per level

enum class Age { old, recent, unreadable, mounted };

qint64 milliseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

// The time of the last use that counts: a folder's access time moves
// whenever anything lists it, so only a file's does.
qint64 lastUse(const struct stat &st)
{
    qint64 last = std::max(milliseconds(st.st_mtim), milliseconds(st.st_ctim));
    if (!S_ISDIR(st.st_mode))
        last = std::max(last, milliseconds(st.st_atim));
    return last;
}

// Opens a folder without moving its access time where the system lets us
// (only for our own files, or with the right to change any file's times).
int openFolder(int parentFd, const char *name)
{
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(parentFd, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
    return ::openat(parentFd, name, flags);
}

class AgeWalk
{
public:
    AgeWalk(qint64 cutoff, dev_t device) : m_cutoff(cutoff), m_device(device) {}

    // The entry named name in parentFd, whose lstat is st, and everything
    // below it.
    Age walk(int parentFd, const char *name, const struct stat &st, int depth)
    {
        if (st.st_dev != m_device)
            return Age::mounted;
        if (lastUse(st) >= m_cutoff)
            return Age::recent;
        if (!S_ISDIR(st.st_mode))
            return Age::old;
        if (depth > kDepthLimit)
            return Age::unreadable;
        const int fd = openFolder(parentFd, name);
        if (fd < 0)
            return errno == ENOENT ? Age::old : Age::unreadable;
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev) {
            ::close(fd); // replaced since it was looked at: it is in use
            return Age::recent;
        }
        return walkFolder(fd, depth);
    }

private:
    // Takes the descriptor.
    Age walkFolder(int fd, int depth)
    {
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return Age::unreadable;
        }
        Age age = Age::old;
        errno = 0;
        while (const dirent *entry = ::readdir(dir)) {
            const char *name = entry->d_name;
            if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
                continue;
            if (++m_entries > kEntryLimit) {
                age = Age::unreadable;
                break;
            }
            struct stat st = {};
            if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT)
                    continue; // removed while we looked: its folder's times show it
                age = Age::unreadable;
                break;
            }
            age = walk(::dirfd(dir), name, st, depth + 1);
            if (age != Age::old)
                break;
            errno = 0;
        }
        if (age == Age::old && errno != 0)
            age = Age::unreadable;
        ::closedir(dir);
        return age;
    }

    qint64 m_cutoff;
    dev_t m_device;
    int m_entries = 0;
};

QByteArray realFolderPath(const QByteArray &folder)
{
    char *resolved = ::realpath(folder.constData(), nullptr);
    if (!resolved)
        return folder;
    QByteArray path(resolved);
    std::free(resolved);
    return path;
}

QString plural(qint64 count, const char *unit)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(unit)).arg(count == 1 ? "" : "s");
}

} // namespace

QString ageText(qint64 milliseconds)
{
    constexpr qint64 second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
    for (const auto &[length, unit] : {std::pair{day, "day"}, {hour, "hour"}, {minute, "minute"}}) {
        if (milliseconds >= length && milliseconds % length == 0)
            return plural(milliseconds / length, unit);
    }
    return plural(std::max<qint64>(1, (milliseconds + second - 1) / second), "second");
}

TempEntryCheck::TempEntryCheck(const Locations &locations)
    : TempEntryCheck(locations, readTempFolderAges(locations), PathsInUse::read(locations))
{}

TempEntryCheck::TempEntryCheck(const Locations &locations, const TempFolderAges &ages, PathsInUse pathsInUse)
    : m_locations(locations), m_ages(ages), m_pathsInUse(std::move(pathsInUse))
{}

std::optional<QString> TempEntryCheck::reasonToKeep(const QByteArray &path, const QByteArray &sharedTempFolder,
                                                    const QDateTime &now) const
{
    const QString notShared = QStringLiteral("not in a shared temporary folder");
    qint64 age = 0;
    if (sharedTempFolder == m_locations.inSystem("/tmp"))
        age = m_ages.tmp;
    else if (sharedTempFolder == m_locations.inSystem("/var/tmp"))
        age = m_ages.varTmp;
    else
        return notShared;
    const QByteArray prefix = sharedTempFolder.endsWith('/') ? sharedTempFolder : sharedTempFolder + '/';
    const QByteArray name = path.mid(prefix.size());
    if (!path.startsWith(prefix) || name.isEmpty() || name.contains('/') || name == "." || name == "..")
        return notShared;

    const UniqueFd folder(::open(sharedTempFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStat = {};
    struct stat st = {};
    if (!folder.isValid() || ::fstat(folder.get(), &folderStat) != 0)
        return QStringLiteral("could not check every file in it");
    if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return QStringLiteral("could not check every file in it");
    }
    if (st.st_uid != ::geteuid())
        return QStringLiteral("belongs to another user");
    if (!m_pathsInUse.isComplete())
        return QStringLiteral("could not check whether a running program uses it");
    // The kernel reports real paths: compare with the folder's real path.
    if (m_pathsInUse.isInUse(realFolderPath(sharedTempFolder) + '/' + name))
        return QStringLiteral("in use by a running program");

    // An age of 0 cleans whatever the times say, as tmpfiles.d defines it.
    const qint64 cutoff = age > 0 ? now.toMSecsSinceEpoch() - age : std::numeric_limits<qint64>::max();
    switch (AgeWalk(cutoff, folderStat.st_dev).walk(folder.get(), name.constData(), st, 1)) {
    case Age::old:
        return std::nullopt;
    case Age::recent:
        return QStringLiteral("used or changed within the last %1").arg(ageText(age));
    case Age::mounted:
        return QStringLiteral("a file system is mounted in it");
    case Age::unreadable:
        break;
    }
    return QStringLiteral("could not check every file in it");
}

std::optional<QString> reasonToKeepTempEntry(const QByteArray &path, const QByteArray &sharedTempFolder,
                                             const Locations &locations, const QDateTime &now)
{
    return TempEntryCheck(locations).reasonToKeep(path, sharedTempFolder, now);
}

} // namespace nuvrel
