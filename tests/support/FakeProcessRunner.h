#pragma once

#include "platform/ProcessRunner.h"

#include <QHash>
#include <QMutex>
#include <functional>

namespace nuvrel {

struct ProcessCall
{
    QByteArray program;
    QList<QByteArray> arguments;
    std::chrono::milliseconds timeout{0};
    bool detached = false;
};

// Answers tool runs from a script and records every call. A program with no
// script counts as not installed (started = false). Safe to call from the
// background tasks of a scan.
class FakeProcessRunner final : public ProcessRunner
{
public:
    using Script = std::function<ProcessResult(const ProcessCall &)>;

    // A tool that ran and exited normally.
    static ProcessResult exited(int exitCode, const QByteArray &standardOutput = {},
                                const QByteArray &standardError = {});

    // Every run of program gives result.
    void setResult(const QByteArray &program, const ProcessResult &result);
    // Every run of program is answered by script, which sees the arguments.
    void setScript(const QByteArray &program, Script script);

    QList<ProcessCall> calls() const;

    ProcessResult run(const QByteArray &program, const QList<QByteArray> &arguments,
                      std::chrono::milliseconds timeout) override;
    void startDetached(const QByteArray &program, const QList<QByteArray> &arguments) override;

private:
    mutable QMutex m_mutex;
    QHash<QByteArray, Script> m_scripts;
    QList<ProcessCall> m_calls;
};

} // namespace nuvrel
