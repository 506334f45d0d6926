#include "platform/PathsInUse.h"

#include "platform/SmallSystemFile.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace nuvrel {
namespace {

// Far more than a desktop runs; past these the reading is not trusted.
constexpr int kProcessLimit = 100'000;
constexpr int kLinkLimit = 2'000'000;
constexpr qsizetype kSocketTableLimit = 16 * 1024 * 1024;
constexpr qsizetype kMapsLimit = 64 * 1024 * 1024;

bool isNumber(const char *name)
{
    if (!*name)
        return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

// Directory entry names of an open folder; takes the descriptor.
template<typename Visit>
bool forEachName(int fd, Visit visit)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool whole = true;
    while (const dirent *entry = ::readdir(dir)) {
        if (!visit(entry->d_name)) {
            whole = false;
            break;
        }
    }
    ::closedir(dir);
    return whole;
}

class ProcReader
{
public:
    QList<QByteArray> paths;
    bool complete = true;

    void readProcess(int procFd, const char *pid)
    {
        const UniqueFd process(::openat(procFd, pid, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!process.isValid())
            return; // gone, or not ours to look into
        for (const char *link : {"cwd", "root", "exe"})
            addLink(process.get(), link);
        readMaps(process.get());
        const int fds = ::openat(process.get(), "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fds < 0)
            return;
        // readlinkat does not move the listing's position.
        forEachName(fds, [&](const char *name) {
            if (isNumber(name))
                addLink(fds, name);
            return complete;
        });
    }

    // Files mapped into memory stay in use after their descriptor is closed,
    // as a browser's cache and shader files are.
    void readMaps(int processFd)
    {
        const UniqueFd maps(::openat(processFd, "maps", O_RDONLY | O_CLOEXEC));
        if (!maps.isValid())
            return; // gone, or not ours to look into
        QByteArray text;
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(maps.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return; // the process ended while it was read
            if (got == 0)
                break;
            text.append(buffer, got);
            if (text.size() > kMapsLimit) {
                complete = false;
                return;
            }
        }
        const QList<QByteArray> mapped = parseMappedPaths(text);
        m_links += int(mapped.size());
        if (m_links > kLinkLimit)
            complete = false;
        else
            paths += mapped;
    }

    void addLink(int dirFd, const char *name)
    {
        if (++m_links > kLinkLimit) {
            complete = false;
            return;
        }
        char target[PATH_MAX + 64];
        const ssize_t length = ::readlinkat(dirFd, name, target, sizeof target);
        // Pipes, sockets and other descriptors without a path start otherwise.
        if (length > 0 && size_t(length) < sizeof target && target[0] == '/')
            paths.append(QByteArray(target, length));
    }

private:
    int m_links = 0;
};

} // namespace

QList<QByteArray> parseMappedPaths(const QByteArray &maps)
{
    // "address perms offset dev inode path": the path, when there is one,
    // starts at the first "/" after the fifth field.
    QList<QByteArray> paths;
    QByteArray previous;
    for (const QByteArray &line : maps.split('\n')) {
        qsizetype at = 0;
        for (int field = 0; field < 5 && at >= 0; ++field) {
            at = line.indexOf(' ', at);
            if (at >= 0)
                ++at;
        }
        if (at < 0)
            continue;
        const qsizetype slash = line.indexOf('/', at);
        if (slash < 0 || !line.first(slash).mid(at).trimmed().isEmpty())
            continue;
        const QByteArray path = line.mid(slash);
        // A library is mapped several times in a row.
        if (path != previous)
            paths.append(path);
        previous = path;
    }
    return paths;
}

QList<QByteArray> parseUnixSocketPaths(const QByteArray &table)
{
    // "Num RefCount Protocol Flags Type St Inode Path": the path, when there
    // is one, is what follows the seventh field.
    QList<QByteArray> paths;
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        qsizetype at = 0;
        int field = 0;
        while (field < 7 && at < line.size()) {
            while (at < line.size() && line[at] == ' ')
                ++at;
            while (at < line.size() && line[at] != ' ')
                ++at;
            if (at > 0 && line[at - 1] != ' ')
                ++field;
        }
        if (field == 7 && at + 1 < line.size() && line[at + 1] == '/')
            paths.append(line.mid(at + 1));
    }
    return paths;
}

PathsInUse PathsInUse::read(const Locations &locations)
{
    const QByteArray proc = locations.inSystem("/proc");
    const int procFd = ::open(proc.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0)
        return PathsInUse({}, false);
    ProcReader reader;
    int processes = 0;
    // This process is left out: what it holds open is the scan's own work,
    // or the descriptor of the very entry about to be removed. Not finding
    // it means this is no reading of the running system.
    const QByteArray self = QByteArray::number(::getpid());
    bool selfListed = false;
    const bool listed = forEachName(procFd, [&](const char *name) {
        if (self == name)
            selfListed = true;
        if (!isNumber(name) || self == name)
            return true;
        if (++processes > kProcessLimit)
            reader.complete = false;
        else
            reader.readProcess(procFd, name);
        return reader.complete;
    });
    const std::optional<QByteArray> sockets = readSmallSystemFile(proc + "/net/unix", kSocketTableLimit);
    if (sockets)
        reader.paths += parseUnixSocketPaths(*sockets);
    return PathsInUse(std::move(reader.paths), listed && selfListed && reader.complete);
}

PathsInUse::PathsInUse(QList<QByteArray> paths, bool complete) : m_paths(std::move(paths)), m_complete(complete)
{
    std::sort(m_paths.begin(), m_paths.end());
    m_paths.erase(std::unique(m_paths.begin(), m_paths.end()), m_paths.end());
}

bool PathsInUse::isInUse(const QByteArray &path) const
{
    return !inUseAt(path).isEmpty();
}

QList<QByteArray> PathsInUse::inUseAt(const QByteArray &path) const
{
    QList<QByteArray> found;
    // Everything that starts with path sorts together, right from path on.
    for (auto it = std::lower_bound(m_paths.begin(), m_paths.end(), path); it != m_paths.end() && it->startsWith(path);
         ++it) {
        const QByteArray rest = it->mid(path.size());
        if (rest.isEmpty() || rest.startsWith('/'))
            found.append(*it);
        else if (rest == " (deleted)")
            found.append(path);
    }
    return found;
}

} // namespace nuvrel
