#include "cli/Commands.h"

namespace nuvrel::cli {

const QList<Command> &allCommands()
{
    static const QList<Command> commands{
        diskCommand(),    perfCommand(),    batteryCommand(),    healthCommand(),     wifiCommand(),
        junkCommand(),    largeCommand(),   smartCareCommand(),  cleanCommand(),      applyCommand(),
        historyCommand(), restoreCommand(), exclusionsCommand(), duplicatesCommand(), photosCommand(),
        similarCommand(), appsCommand(),    thumbnailCommand(),  reviewCommand(),     notifyCheckCommand(),
    };
    return commands;
}

} // namespace nuvrel::cli
