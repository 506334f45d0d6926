#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvrel {

// The keys of a desktop entry's [Desktop Entry] group that tell what an
// autostart entry runs, and where.
struct DesktopEntry
{
    QString name; // the unlocalised Name; empty when there is none
    std::optional<QString> exec;
    bool hidden = false; // Hidden=true: the entry is deleted as far as the desktop is concerned
    // X-GNOME-Autostart-enabled=false: GNOME and the desktops built on its
    // session manager do not start it.
    bool gnomeAutostartDisabled = false;
    std::optional<QStringList> onlyShowIn;
    QStringList notShowIn;

    // Whether a session whose $XDG_CURRENT_DESKTOP lists desktops starts the
    // entry. With no desktop known: whether any desktop at all would.
    bool startsIn(const QStringList &desktops) const;
    QString type; // "Application", "Link", "Directory"
    QString icon; // a name in the icon theme, or an absolute file
    bool noDisplay = false; // NoDisplay=true: not shown in menus
    QString startupWmClass; // the window class its windows carry
};

// The entry, read as leniently as the desktop reads it (a NUL byte or a
// byte that is not UTF-8 does not hide the rest). Nothing when the bytes
// are not a desktop entry (a key before the first group, a first group
// other than [Desktop Entry], an unclosed group header, or a line that is
// neither a comment, a group nor a key); problem then says which.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes, QString *problem = nullptr);

// The arguments of an Exec value: split at blanks, double quotes and the
// backslash escapes inside them resolved, field codes such as %U left out and
// %% turned into %. Nothing when the value is blank or a quote is left open
// (the desktop refuses to run such a line).
std::optional<QStringList> execArguments(const QString &exec);

} // namespace nuvrel
