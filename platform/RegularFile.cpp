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
std::pair<int, int> openWithoutTouchingAccessTime(const char *path)
{
    const int fd = ::open(path, kOpenFlags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return {fd, O_NOATIME};
    return {::open(path, kOpenFlags), 0};
}

} // namespace

RegularFile::RegularFile(const QByteArray &path)
{
    const auto [fd, statusFlags] = openWithoutTouchingAccessTime(path.constData());
    if (fd < 0)
        return;
    struct stat st {};
    // Reads of a regular file block as usual once O_NONBLOCK is off.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, statusFlags) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = st.st_size;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 RegularFile::read(char *buffer, qint64 maxSize)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size_t(maxSize));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

qint64 RegularFile::readAt(char *buffer, qint64 maxSize, qint64 offset) const
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::pread(m_fd, buffer, size_t(maxSize), off_t(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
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
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return std::nullopt;
    return st.st_size;
}

} // namespace nuvrel
