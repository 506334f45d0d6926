#include "cli/Commands.h"
#include "cli/Tool.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // The arguments as bytes, before Qt sees them: a path need not be UTF-8.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));

    QCoreApplication application(argc, argv);
    nuvrel::exitOnTerminationSignals();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return nuvrel::cli::runTool(arguments, nuvrel::cli::allCommands(), out, err);
}
