#pragma once

#include "cli/Command.h"

namespace nuvrel::cli {

// Completion scripts for nuvrel-cli, written from the same tables of
// commands and options that print --help. Values named DIR complete folders;
// FILE, PNG and the arguments of a command complete file names; other values
// (numbers, lists) offer nothing.
QByteArray bashCompletion(const QList<Command> &commands, const QList<OptionSpec> &commonOptions);
QByteArray zshCompletion(const QList<Command> &commands, const QList<OptionSpec> &commonOptions);

} // namespace nuvrel::cli
