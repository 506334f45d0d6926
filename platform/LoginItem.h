#pragma once

#include "platform/Locations.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvrel {

// Nuvrel's own entry among the programs the desktop session starts when the
// user logs in (the XDG autostart folder). It starts the app in the
// background: tray icon and notifications, no window.
namespace LoginItem {

// configHome/autostart/nuvrel.desktop
QByteArray path(const Locations &locations);

// The Exec value that runs program (an absolute path) in the background,
// quoted as desktop entries require. Nothing when the path cannot stand in a
// desktop entry at all: not UTF-8, or with a control character in it.
std::optional<QString> execLine(const QByteArray &program);

// The command our entry runs program with, word by word, as the session
// reads it from the Exec line: what tells the entry we wrote from any other
// file at its path.
QStringList command(const QByteArray &program);

// Whether the session starts an entry at path: a regular file that the
// desktop's own session settings have not turned off (Hidden=true,
// X-GNOME-Autostart-enabled=false).
bool isEnabled(const Locations &locations);

// Writes the entry that runs program, making the autostart folder when it is
// missing; the write is atomic, so the session never reads half an entry.
// False when it could not be written; then nothing at path has changed.
bool enable(const Locations &locations, const QByteArray &program);

// Removes the entry; true when none is there afterwards.
bool disable(const Locations &locations);

} // namespace LoginItem

// The app's own executable, as installed beside the running program (the
// app and nuvrel-cli share one folder, installed or built).
QByteArray nuvrelExecutable();

} // namespace nuvrel
