#include "cli/Commands.h"

namespace nuvrel::cli {

const QList<Command> &allCommands()
{
    static const QList<Command> commands{
        diskCommand(),
        junkCommand(),
        largeCommand(),
    };
    return commands;
}

} // namespace nuvrel::cli
