#pragma once

#include "cli/CommandLine.h"
#include "platform/PlatformServices.h"

#include <QTextStream>
#include <functional>

namespace nuvrel::cli {

// What a command gets to work with.
struct CommandContext
{
    // Built from --home and --system-root; with --home DIR the settings file
    // is DIR/.config/Nuvrel/Nuvrel.conf, never the real one.
    PlatformServices services;
    // --json: machine-readable output on out.
    bool json = false;
    QTextStream &out;
    // Messages and the progress bar.
    QTextStream &err;
};

// One subcommand of nuvrel-cli. The common options (--home, --system-root,
// --json, --help) are added by the tool; a command lists only its own.
struct Command
{
    QByteArray name;
    QString summary;
    QList<OptionSpec> options;
    // Shown in the usage line; empty when the command takes no arguments.
    QByteArray positionalName;
    // Returns the exit status; throws UsageError for bad input.
    std::function<int(CommandContext &, const ParsedArguments &)> run;
};

} // namespace nuvrel::cli
