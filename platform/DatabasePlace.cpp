#include "platform/DatabasePlace.h"

#include "platform/SetAside.h"

#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>

namespace nuvrel {

bool clearDatabasePlace(const QByteArray &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QByteArray entry = path + suffix;
        struct stat st = {};
        if (::lstat(entry.constData(), &st) != 0) {
            if (errno == ENOENT)
                continue;
            return false;
        }
        if (!S_ISREG(st.st_mode) && !setFileAside(entry, QDateTime::currentDateTimeUtc()))
            return false;
    }
    return true;
}

int noFollowOpenFlags()
{
    return SQLITE_OPEN_NOFOLLOW;
}

} // namespace nuvrel
