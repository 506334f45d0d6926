#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace nuvrel {

// The keys of a desktop entry's [Desktop Entry] group that tell what an
// autostart entry runs.
struct DesktopEntry
{
    QString name; // the unlocalised Name; empty when there is none
    std::optional<QString> exec;
    bool hidden = false; // Hidden=true: the entry is deleted as far as the desktop is concerned
    QString type;        // "Application", "Link", "Directory"
    QString icon;        // a name in the icon theme, or an absolute file
    bool noDisplay = false; // NoDisplay=true: not shown in menus
};

// Nothing when the bytes are not a desktop entry: not UTF-8, a NUL byte, a
// key before the first group, a first group other than [Desktop Entry], or a
// line that is neither a comment, a group nor a key. Such files are ignored by
// the desktop too, so they start nothing.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes);

// The program of an Exec value: its first argument, double quotes and the
// backslash escapes inside them resolved. Nothing when the value is blank or
// a quote is left open (the desktop refuses to run such a line).
std::optional<QString> execProgram(const QString &exec);

} // namespace nuvrel
