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

// Answers tool runs from a script and records every call. A run is answered
// by its program's script, else by the answer for its last argument (the
// file the tool is asked about, whichever tool it is); with neither, the
// tool counts as not installed (started = false). Safe to call from the
// background tasks of a scan.
class FakeProcessRunner final : public ProcessRunner
{
public:
    using Script = std::function<ProcessResult(const ProcessCall &)>;

    // A tool that ran and exited normally.
    static ProcessResult exited(int exitCode, const QByteArray &standardOutput = {},
                                const QByteArray &standardError = {});
    // Still running when the wait ran out, so the runner killed it.
    static ProcessResult timedOut();
    static ProcessResult crashed();

    // Every run of program gives result.
    void setResult(const QByteArray &program, const ProcessResult &result);
    // Every run of program is answered by script, which sees the arguments.
    void setScript(const QByteArray &program, Script script);
    // Every run whose last argument is lastArgument, of a program without a
    // script, gives result.
    void answer(const QByteArray &lastArgument, const ProcessResult &result);

    QList<ProcessCall> calls() const;

    ProcessResult run(const QByteArray &program, const QList<QByteArray> &arguments,
                      std::chrono::milliseconds timeout) override;
    void startDetached(const QByteArray &program, const QList<QByteArray> &arguments) override;

private:
    mutable QMutex m_mutex;
    QHash<QByteArray, Script> m_scripts;
    QHash<QByteArray, ProcessResult> m_answers;
    QList<ProcessCall> m_calls;
};

} // namespace nuvrel
