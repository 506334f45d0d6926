#pragma once

#include <QByteArray>

namespace nuvrel {

// Where the user's files and the system's files are. Every scanner and monitor
// builds its paths from here, so tests and the command-line tool can point
// both at fixtures. Paths are raw bytes without a trailing slash (except "/").
struct Locations
{
    QByteArray home;
    // Absolute system locations (/tmp, /Applications, /proc, /sys, …) are
    // looked up under this folder; "/" on a real system.
    QByteArray systemRoot = "/";
    // $XDG_DATA_HOME, or home/.local/share: holds the home Trash.
    QByteArray dataHome;
    // $XDG_CONFIG_HOME, or home/.config: holds the autostart entries.
    QByteArray configHome;
    // $XDG_CACHE_HOME, or home/.cache: holds what Nuvrel keeps between scans.
    QByteArray cacheHome;

    // The current user's real locations.
    static Locations forCurrentUser();
    // Fixture locations: dataHome becomes home/.local/share, configHome
    // home/.config, cacheHome home/.cache.
    static Locations at(const QByteArray &home, const QByteArray &systemRoot = "/");

    // home + "/" + relative
    QByteArray inHome(const QByteArray &relative) const;
    // absolute looked up under systemRoot ("/tmp" → systemRoot + "/tmp")
    QByteArray inSystem(const QByteArray &absolute) const;
};

// $HOME when it is set to an absolute path; otherwise the home-directory
// field of the current user's password-database entry.
QByteArray userHomeDirectory();
// The password-database home alone; empty when there is none.
QByteArray accountHomeDirectory();

} // namespace nuvrel
