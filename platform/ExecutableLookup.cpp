#include "platform/ExecutableLookup.h"

#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {

bool isExecutableFile(const QByteArray &path)
{
    struct stat st = {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

QList<QByteArray> executableSearchPath()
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

QByteArray locateCommand(const QByteArray &name, const QList<QByteArray> &folders, const Locations &locations)
{
    if (name.isEmpty() || name.contains('/'))
        return {};
    for (const QByteArray &folder : folders) {
        const QByteArray candidate = folder.endsWith('/') ? folder + name : folder + '/' + name;
        if (isExecutableFile(locations.inSystem(candidate)))
            return candidate;
    }
    return {};
}

QByteArray findExecutable(const QList<QByteArray> &names, const Locations &locations)
{
    const QList<QByteArray> folders = executableSearchPath();
    for (const QByteArray &name : names) {
        if (const QByteArray found = locateCommand(name, folders, locations); !found.isEmpty())
            return locations.inSystem(found);
    }
    return {};
}

} // namespace nuvrel
