#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvrel {

// What a command line really starts once the wrappers in front of it are
// looked through: `sh -c "…"` (and bash, dash, zsh: the first program of the
// command string), `env [-i] [VAR=…]…`, `nice`, `nohup`, `setsid`,
// `flatpak run`, and an interpreter given a script (`python3 SCRIPT`, `sh
// SCRIPT`, perl, ruby, node): there the script is what runs.
struct LaunchedProgram
{
    QString program; // a path or a bare command name, as written
    // Set when the command runs an installed Flatpak application itself
    // (program is then empty).
    std::optional<QString> flatpakApplication;
    // Set when program was written inside a shell command string, where a
    // leading ~ or $HOME stands for the home folder.
    bool inShellString = false;
};

// Nothing when no program can be told: an empty command, a wrapper with
// nothing after it, or an open quote in a command string.
std::optional<LaunchedProgram> launchedProgram(const QStringList &words);

// The words of the first simple command of a shell command string:
// quotes and backslashes resolved, ending at the first unquoted ; & | ( )
// < > or line break. Nothing when a quote is left open.
std::optional<QStringList> firstShellCommand(QStringView command);

} // namespace nuvrel
