#pragma once

#include <QByteArray>
#include <QString>

namespace nuvrel::testing {

// One installed Debian package with a desktop application, as dpkg and the
// desktop record it under a fixture system root.
struct DebianApplication
{
    QByteArray package;
    QByteArray desktopFile; // its name in /usr/share/applications
    QString name;
    QString icon; // the desktop entry's Icon; none when empty
    qint64 installedKiB = 0;
    bool essential = false;
};

// Writes the application's desktop entry, the package's file list in
// /var/lib/dpkg/info and its stanza at the end of /var/lib/dpkg/status.
bool installDebianApplication(const QByteArray &systemRoot, const DebianApplication &application);

// A square PNG named icon in a hicolor icon theme below themeRoot (the
// folder QIcon::setThemeSearchPaths is given).
bool installThemeIcon(const QByteArray &themeRoot, const QString &icon);

} // namespace nuvrel::testing
