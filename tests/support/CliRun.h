#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

namespace nuvrel::testing {

// What one nuvrel-cli command printed, and its exit status.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs "nuvrel-cli ARGUMENTS" in this process with every command.
CliRun runCli(const QList<QByteArray> &arguments);
// The same on a fixture machine: --home and --system-root are added.
CliRun runCli(QList<QByteArray> arguments, const QByteArray &home, const QByteArray &systemRoot);
// The same on a fixture folder that holds base/home and base/root.
CliRun runCliIn(const QByteArray &base, const QList<QByteArray> &arguments);

// What the built nuvrel-cli binary wrote, as raw bytes.
struct BinaryRun
{
    int exitCode = -1; // also when it crashed or did not finish in time
    QByteArray out;
    QByteArray err;
};

// Runs the built binary as a child process, so that its own start-up
// (argument decoding, exit status, the tools it finds on $PATH) is part of
// what is tested.
BinaryRun runCliBinary(const QList<QByteArray> &arguments,
                       const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace nuvrel::testing
