#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvrel {

// The ExecStart commands of a systemd service unit, as its file and the
// drop-ins read after it leave them.
struct ServiceUnit
{
    QStringList execStart; // the raw values, in order

    // The words of the first command, without the prefix characters
    // ("@-:+!") that change how it runs; quotes and backslashes resolved.
    // Nothing when there is none or a quote is left open.
    std::optional<QStringList> firstCommand() const;
};

// Reads a unit file or drop-in on top of what came before it (an empty
// ExecStart clears the commands before it, as in systemd), leniently: a NUL
// byte or a byte that is not UTF-8 does not hide the rest. Lines systemd
// would ignore (outside a section, without "=") are ignored here too.
// Nothing when the file has no section at all, which systemd cannot load;
// problem then says so.
std::optional<ServiceUnit> parseServiceUnit(const QByteArray &bytes, ServiceUnit before = {},
                                            QString *problem = nullptr);

} // namespace nuvrel
