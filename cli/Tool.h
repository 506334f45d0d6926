#pragma once

#include "cli/Command.h"

namespace nuvrel::cli {

// The options every command takes besides its own (--home, --json, …).
const QList<OptionSpec> &commonOptions();

// Runs "nuvrel-cli ARGUMENTS" (the program name left out) with the given
// commands and returns the exit status: 0 success, 1 failure, 2 usage error.
int runTool(const QList<QByteArray> &arguments, const QList<Command> &commands, QTextStream &out, QTextStream &err);

} // namespace nuvrel::cli
