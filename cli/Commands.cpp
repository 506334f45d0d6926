#include "cli/Commands.h"

namespace nuvrel::cli {

const QList<Command> &allCommands()
{
    static const QList<Command> commands{
        diskCommand(),
        reviewCommand(),
    };
    return commands;
}

} // namespace nuvrel::cli
