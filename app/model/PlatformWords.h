#pragma once

#include <QString>
#include <QStringList>

namespace nuvrel {

// The words Nuvrel shows that name something of the system it runs on. The
// texts of the original design speak of a Mac, the Finder, XProtect and
// Gatekeeper; on Linux each of those texts has its own counterpart here, in
// this one table, so that screens, notifications, the command-line tool and
// the report all say the same thing. Any other build shows the originals.
namespace PlatformWords {

// The text to show for one of the system's own texts: its counterpart on
// this platform, or the original itself when it names nothing platform-bound.
QString text(const QString &original);

// The words a Linux user must never meet, for the checks that look for them.
QStringList foreignWords();

// The title of the disk card: the volume's label, or the name of the
// system disk when it has none.
QString diskTitle(const QString &volumeLabel);

} // namespace PlatformWords
} // namespace nuvrel
