/*
 * Replaces a file's content by writing it to a freshly created, randomly named file in the same
 * folder, syncing it, and renaming it over the target, so the target is never left half written.
 * On any failure the temporary file is unlinked and false returned.
 */
#include "platform/AtomicFile.h"
#include "platform/UniqueFd.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {
namespace {

// Enough for any real collision of random names.
constexpr int kNameAttempts = 100;

QByteArray folderOf(const QByteArray &path)
{
    // "a/b" gives "a", "/x" gives "/", and "x" gives ".".
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray temporaryNameFor(const QByteArray &path)
{
    // 64 random bits written in base 36.
    const QByteArray suffix = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return folderOf(path) + "/.nuvrel-save-" + suffix;
}

bool writeAll(int fd, const QByteArray &content)
{
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, size_t(content.size() - written));
        // Interrupted writes retry; a write of zero bytes counts as failure rather than looping
        // forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace

bool writeFileAtomically(const QByteArray &path, const QByteArray &content)
{
    if (path.isEmpty() || path.endsWith('/'))
        return false;

    QByteArray temporary;
    UniqueFd fd;
    for (int attempt = 0; attempt < kNameAttempts && !fd.isValid(); ++attempt) {
        temporary = temporaryNameFor(path);
        // O_EXCL makes an existing name fail with EEXIST; only that error tries another name.
        fd.reset(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.isValid() && errno != EEXIST)
            return false;
    }
    if (!fd.isValid())
        return false;

    struct stat existing = {};
    // lstat does not follow a link, so the mode is copied only when the target is itself a regular
    // file.
    const bool keepMode = ::lstat(path.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    const bool ok = writeAll(fd.get(), content) && (!keepMode || ::fchmod(fd.get(), existing.st_mode & 07777) == 0)
        && ::fsync(fd.get()) == 0;
    // Closed after fsync and before the rename.
    fd.reset();
    if (!ok || ::rename(temporary.constData(), path.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

} // namespace nuvrel
