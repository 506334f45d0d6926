#include "platform/ExecutableLookup.h"

#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {
namespace {

QList<QByteArray> searchFolders()
{
    QByteArray path = qgetenv("PATH");
    if (path.isEmpty())
        path = "/usr/local/bin:/usr/bin:/bin";
    QList<QByteArray> folders;
    for (const QByteArray &folder : path.split(':')) {
        // A relative entry would make the answer depend on the current folder.
        if (folder.startsWith('/'))
            folders.append(folder);
    }
    return folders;
}

bool isExecutableFile(const QByteArray &path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

} // namespace

QByteArray findExecutable(const QList<QByteArray> &names, const Locations &locations)
{
    const QList<QByteArray> folders = searchFolders();
    for (const QByteArray &name : names) {
        for (const QByteArray &folder : folders) {
            const QByteArray candidate = locations.inSystem(folder.endsWith('/') ? folder + name : folder + '/' + name);
            if (isExecutableFile(candidate))
                return candidate;
        }
    }
    return {};
}

} // namespace nuvrel
