#include "support/CliRun.h"

#include "cli/Commands.h"
#include "cli/Tool.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace nuvrel::testing {

CliRun runCli(const QList<QByteArray> &arguments)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.exitCode = cli::runTool(arguments, cli::allCommands(), out, err);
    out.flush();
    err.flush();
    return run;
}

CliRun runCli(QList<QByteArray> arguments, const QByteArray &home, const QByteArray &systemRoot)
{
    arguments << "--home" << home << "--system-root" << systemRoot;
    return runCli(arguments);
}

CliRun runCliIn(const QByteArray &base, const QList<QByteArray> &arguments)
{
    return runCli(arguments, base + "/home", base + "/root");
}

BinaryRun runCliBinary(const QList<QByteArray> &arguments, const QProcessEnvironment &environment)
{
    QStringList texts;
    for (const QByteArray &argument : arguments)
        texts.append(QFile::decodeName(argument));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NUVREL_CLI_PATH), texts);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace nuvrel::testing
