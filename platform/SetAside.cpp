#include "platform/SetAside.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace nuvrel {

bool setFileAside(const QByteArray &path, const QDateTime &now)
{
    const QByteArray base = path + ".damaged-" + now.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray aside = attempt == 0 ? base : base + '-' + QByteArray::number(attempt);
        // RENAME_NOREPLACE: a name taken meanwhile is never overwritten.
        if (::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace nuvrel
