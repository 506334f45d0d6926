#include "platform/ScanRoots.h"

#include "platform/ItemPath.h"
#include "platform/UserFolders.h"

#include <QMutex>
#include <sys/stat.h>

namespace nuvrel {
namespace {

// Folders of the system: never walked through a link, and nothing inside
// them either. /var/tmp alone is a place for users' own files.
const QList<QByteArray> &systemFolders()
{
    static const QList<QByteArray> folders{"/usr",  "/etc", "/bin",  "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
                                           "/boot", "/dev", "/proc", "/sys",  "/var", "/opt",   "/srv",   "/root"};
    return folders;
}

bool isInsideSystemFolder(const QByteArray &real, const Locations &locations, const QByteArray &home)
{
    for (const QByteArray &folder : systemFolders()) {
        for (const QByteArray &where : {folder, locations.inSystem(folder)}) {
            const QByteArray resolved = resolvedPath(where);
            if (!isSameOrInside(real, resolved))
                continue;
            if (folder == "/var" && isSameOrInside(real, resolvedPath(locations.inSystem("/var/tmp"))))
                continue;
            if (folder == "/root" && isSameOrInside(home, resolved))
                continue; // root's own home is the home
            return true;
        }
    }
    return false;
}

QMutex g_handlerMutex;
PassedOverRootHandler g_handler = nullptr;

} // namespace

bool isSystemFolder(const QByteArray &path, const Locations &locations)
{
    return isInsideSystemFolder(resolvedPath(path), locations, resolvedPath(locations.home));
}

std::optional<QString> scanRootRefusal(const QByteArray &root, const Locations &locations)
{
    struct stat st = {};
    if (::lstat(root.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt; // a real folder, or nothing there: the walk itself copes
    const QByteArray real = resolvedPath(root);
    if (real == root)
        return QStringLiteral("a symbolic link that leads nowhere");
    const QByteArray home = resolvedPath(locations.home);
    if (real == "/")
        return QStringLiteral("a symbolic link to the root folder");
    if (isSameOrInside(home, real))
        return QStringLiteral("a symbolic link to the home folder or a folder holding it");
    for (const PersonalFolder &folder : personalFolders(locations)) {
        const QByteArray &personal = folder.path;
        if (personal == root)
            continue;
        if (isSameOrInside(resolvedPath(personal), real))
            return QStringLiteral("a symbolic link to a personal folder or a folder holding one");
    }
    if (isInsideSystemFolder(real, locations, home))
        return QStringLiteral("a symbolic link into a system folder");
    return std::nullopt;
}

QList<QByteArray> admittedScanRoots(const QList<QByteArray> &roots, const Locations &locations)
{
    QList<QByteArray> admitted;
    for (const QByteArray &root : roots) {
        if (const std::optional<QString> why = scanRootRefusal(root, locations))
            tellPassedOverRoot(root, *why);
        else
            admitted.append(root);
    }
    return admitted;
}

void setPassedOverRootHandler(PassedOverRootHandler handler)
{
    const QMutexLocker lock(&g_handlerMutex);
    g_handler = handler;
}

void tellPassedOverRoot(const QByteArray &root, const QString &reason)
{
    const QMutexLocker lock(&g_handlerMutex);
    if (g_handler)
        g_handler(root, reason);
}

} // namespace nuvrel
