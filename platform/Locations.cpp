/*
 * Works out where the user's home, XDG folders and system paths are, and maps absolute system
 * paths under a chosen root. forCurrentUser starts from at() with the home from userHomeDirectory,
 * then replaces each XDG folder only with an environment value that is absolute. Every stored path
 * passes through withoutTrailingSlash, so later joins with '/' never double the slash.
 */
#include "platform/Locations.h"

#include <pwd.h>
#include <unistd.h>

namespace nuvrel {
namespace {

QByteArray withoutTrailingSlash(QByteArray path)
{
    // Stops at one byte so that "/" stays "/" instead of becoming empty; "/home/a//" becomes
    // "/home/a".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

QByteArray userHomeDirectory()
{
    // As every XDG tool reads it: a test or a sandbox that sets HOME means it.
    if (const QByteArray home = qgetenv("HOME"); home.startsWith('/'))
        return withoutTrailingSlash(home);
    return accountHomeDirectory();
}

QByteArray accountHomeDirectory()
{
    // A missing entry, a null pw_dir or an empty one all give an empty result.
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return withoutTrailingSlash(QByteArray(entry->pw_dir));
    return QByteArray();
}

Locations Locations::forCurrentUser()
{
    Locations locations = at(userHomeDirectory());
    // The Trash specification only honours an absolute XDG_DATA_HOME.
    if (const QByteArray dataHome = qgetenv("XDG_DATA_HOME"); dataHome.startsWith('/'))
        locations.dataHome = withoutTrailingSlash(dataHome);
    if (const QByteArray configHome = qgetenv("XDG_CONFIG_HOME"); configHome.startsWith('/'))
        locations.configHome = withoutTrailingSlash(configHome);
    if (const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME"); cacheHome.startsWith('/'))
        locations.cacheHome = withoutTrailingSlash(cacheHome);
    return locations;
}

Locations Locations::at(const QByteArray &home, const QByteArray &systemRoot)
{
    Locations locations;
    locations.home = withoutTrailingSlash(home);
    // An empty systemRoot is taken as "/".
    locations.systemRoot = withoutTrailingSlash(systemRoot.isEmpty() ? QByteArray("/") : systemRoot);
    locations.dataHome = locations.inHome(".local/share");
    locations.configHome = locations.inHome(".config");
    locations.cacheHome = locations.inHome(".cache");
    return locations;
}

QByteArray Locations::inHome(const QByteArray &relative) const
{
    return home + '/' + relative;
}

QByteArray Locations::inSystem(const QByteArray &absolute) const
{
    // With root "/" the path is returned as is, not as "//tmp"; with root "/fx", "/tmp" becomes
    // "/fx/tmp".
    if (systemRoot == "/")
        return absolute;
    return systemRoot + absolute;
}

} // namespace nuvrel
