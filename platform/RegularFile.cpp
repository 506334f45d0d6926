#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace nuvrel {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// The descriptor and the status flags it was opened with: O_NOATIME is refused
// (EPERM) for files of other owners, which are opened without it.
std::pair<int, int> openWithoutTouchingAccessTime(int folderFd, const char *path)
{
    const int fd = ::openat(folderFd, path, kOpenFlags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return {fd, O_NOATIME};
    return {::openat(folderFd, path, kOpenFlags), 0};
}

} // namespace

RegularFile::RegularFile(const QByteArray &path)
{
    const auto [fd, statusFlags] = openWithoutTouchingAccessTime(AT_FDCWD, path.constData());
    adopt(fd, statusFlags);
}

RegularFile::RegularFile(int folderFd, const QByteArray &name)
{
    // A name with a slash would leave the folder.
    if (name.contains('/'))
        return;
    const auto [fd, statusFlags] = openWithoutTouchingAccessTime(folderFd, name.constData());
    adopt(fd, statusFlags);
}

void RegularFile::adopt(int fd, int statusFlags)
{
    if (fd < 0)
        return;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = st.st_size;
    m_identity = FileIdentity::fromStat(st);
    m_blockingFlags = statusFlags;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int RegularFile::descriptor() const
{
    if (m_fd >= 0)
        ::fcntl(m_fd, F_SETFL, m_blockingFlags);
    return m_fd;
}

// O_NONBLOCK stays on after the open: local file systems ignore it for
// regular files, and clearing it up front would cost a system call per file.
// A file system that honours it (EAGAIN) has it cleared and the read repeated.
template<typename Read>
qint64 RegularFile::retrying(const Read &read) const
{
    if (m_fd < 0)
        return -1;
    for (bool cleared = false;;) {
        const ssize_t n = read();
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || cleared || ::fcntl(m_fd, F_SETFL, m_blockingFlags) != 0)
            return -1;
        cleared = true;
    }
}

qint64 RegularFile::read(char *buffer, qint64 maxSize)
{
    return retrying([&] { return ::read(m_fd, buffer, size_t(maxSize)); });
}

qint64 RegularFile::readAt(char *buffer, qint64 maxSize, qint64 offset) const
{
    return retrying([&] { return ::pread(m_fd, buffer, size_t(maxSize), off_t(offset)); });
}

std::optional<QByteArray> RegularFile::readAll(qint64 maxSize) const
{
    if (m_fd < 0 || m_size > maxSize)
        return std::nullopt;
    QByteArray content(m_size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < m_size) {
        const qint64 n = readAt(content.data() + done, m_size - done, done);
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    char probe;
    if (readAt(&probe, 1, done) != 0 || currentSize() != m_size)
        return std::nullopt;
    return content;
}

std::optional<qint64> RegularFile::currentSize() const
{
    struct stat st = {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return std::nullopt;
    return st.st_size;
}

} // namespace nuvrel
