#pragma once

#include <QByteArray>
#include <QString>

namespace nuvrel {

// The text of a small configuration file (a desktop entry, a unit file) read
// as leniently as the desktop and systemd read it, so that a damaged byte
// cannot hide what the file starts: a NUL byte ends its line (the system's
// readers work on C strings), and bytes that are not UTF-8 become U+FFFD.
QString configText(const QByteArray &bytes);

} // namespace nuvrel
