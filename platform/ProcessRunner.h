#pragma once

#include <QByteArray>
#include <QList>
#include <chrono>

namespace nuvrel {

struct ProcessResult
{
    bool started = false;       // false: not installed or could not be started
    bool exitedNormally = false; // false: crashed, or killed when the wait ran out
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return started && exitedNormally && exitCode == 0; }
};

// Runs command-line tools: no shell, arguments as bytes, LC_ALL=C, bounded wait.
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
