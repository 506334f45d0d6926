#pragma once

#include "cli/Command.h"

namespace nuvrel::cli {

// The manual page nuvrel-cli(1) in roff (man macros), written from the same
// tables of commands and options that print --help, so the two cannot
// disagree.
QByteArray manualPage(const QList<Command> &commands, const QList<OptionSpec> &commonOptions, const QString &version);

} // namespace nuvrel::cli
