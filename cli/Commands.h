#pragma once

#include "cli/Command.h"

namespace nuvrel::cli {

// Every command, in the order the help lists them. A new command is one
// file defining its function below and one line in the table.
const QList<Command> &allCommands();

Command diskCommand();
Command perfCommand();
Command batteryCommand();
Command healthCommand();
Command wifiCommand();
Command junkCommand();
Command largeCommand();
Command duplicatesCommand();
Command photosCommand();
Command similarCommand();
Command appsCommand();
Command thumbnailCommand();
Command smartCareCommand();
Command cleanCommand();
Command applyCommand();
Command historyCommand();
Command restoreCommand();
Command exclusionsCommand();
Command reviewCommand();
Command notifyCheckCommand();

} // namespace nuvrel::cli
