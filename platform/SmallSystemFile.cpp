#include "platform/SmallSystemFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {
namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<QByteArray> readSmallSystemFile(const QByteArray &path, qsizetype limit)
{
    // O_NONBLOCK so that opening a FIFO planted in place of the file returns
    // at once; the type check below then refuses it.
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;

    // /proc and /sys report a size of 0 (or a page): read until the end.
    QByteArray contents;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (count == 0)
            return contents;
        if (contents.size() + count > limit)
            return std::nullopt;
        contents.append(buffer, count);
    }
}

std::optional<quint64> parseUnsigned(const QByteArray &text)
{
    const QByteArray digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 10);
    if (!ok) // too large for 64 bits
        return std::nullopt;
    return value;
}

} // namespace nuvrel
