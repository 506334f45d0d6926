#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace nuvrel {

// What a systemd service unit starts: the program of its first ExecStart
// command, without the prefix characters ("@-:+!") that change how it runs.
struct ServiceUnit
{
    std::optional<QString> program;
};

// Nothing when the bytes are not a unit file: not UTF-8, a NUL byte, or no
// section at all. Lines systemd would ignore (outside a section, without
// "=") are ignored here too; an empty ExecStart clears the commands before it.
std::optional<ServiceUnit> parseServiceUnit(const QByteArray &bytes);

} // namespace nuvrel
