#include "platform/BoundedFileRead.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace nuvrel {
namespace {

std::optional<QByteArray> failed(FileReadProblem *problem, FileReadProblem why)
{
    if (problem)
        *problem = why;
    return std::nullopt;
}

FileReadProblem problemOfType(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return FileReadProblem::folder;
    if (S_ISCHR(status.st_mode) && status.st_rdev == makedev(1, 3))
        return FileReadProblem::nullDevice;
    return FileReadProblem::notRegularFile;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QByteArray &path, qint64 maxBytes, FileReadProblem *problem)
{
    if (path.isEmpty() || maxBytes < 0 || path.contains('\0'))
        return failed(problem, FileReadProblem::missing);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const UniqueFd file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return failed(problem,
                      errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? FileReadProblem::missing
                                                                            : FileReadProblem::unreadable);
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return failed(problem, FileReadProblem::unreadable);
    if (!S_ISREG(status.st_mode))
        return failed(problem, problemOfType(status));
    if (status.st_size > maxBytes)
        return failed(problem, FileReadProblem::tooLarge);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failed(problem, FileReadProblem::unreadable);

    QByteArray content;
    content.reserve(static_cast<qsizetype>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return failed(problem, FileReadProblem::unreadable);
        }
        if (count == 0)
            return content;
        if (content.size() + count > maxBytes)
            return failed(problem, FileReadProblem::tooLarge);
        content.append(buffer, count);
    }
}

} // namespace nuvrel
