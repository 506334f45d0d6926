#pragma once

#include <QByteArray>
#include <QList>
#include <chrono>

namespace nuvrel {

// What a tool may write, standard output and error together, before it is
// stopped: enough for any listing we ask for, and a bound on the memory a
// tool that writes without end can take.
constexpr qsizetype maxProcessOutputBytes = 16 * 1024 * 1024;

struct ProcessResult
{
    bool started = false; // false: not installed or could not be started
    // false: crashed, or killed when the wait ran out or its output passed
    // maxProcessOutputBytes; either way its result could not be checked.
    bool exitedNormally = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return started && exitedNormally && exitCode == 0; }
};

// Runs command-line tools: no shell, arguments as bytes, LC_ALL=C, bounded
// wait and bounded output.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const QByteArray &program, const QList<QByteArray> &arguments,
                              std::chrono::milliseconds timeout = std::chrono::seconds(60)) = 0;
    // Starts a program and does not wait for it; failures are ignored.
    virtual void startDetached(const QByteArray &program, const QList<QByteArray> &arguments) = 0;
};

class SystemProcessRunner final : public ProcessRunner
{
public:
    ProcessResult run(const QByteArray &program, const QList<QByteArray> &arguments,
                      std::chrono::milliseconds timeout) override;
    void startDetached(const QByteArray &program, const QList<QByteArray> &arguments) override;
};

} // namespace nuvrel
