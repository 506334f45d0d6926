#pragma once

#include "platform/ProcessRunner.h"

#include <QHash>
#include <QMutex>

namespace nuvrel {

// A process runner for tests: records every call and answers from a script
// keyed by the call's last argument (the file the tool is asked about). A
// call without a scripted answer behaves like a tool that is not installed.
// Safe to call from a scanner's background thread.
class ScriptedProcessRunner final : public ProcessRunner
{
public:
    struct Call
    {
        QByteArray program;
        QList<QByteArray> arguments;
        std::chrono::milliseconds timeout{0};
        bool detached = false;
    };

    static ProcessResult exited(int exitCode, const QByteArray &standardError = {});
    // Still running when the wait ran out, so the runner killed it.
    static ProcessResult timedOut();
    static ProcessResult crashed();

    void answer(const QByteArray &lastArgument, const ProcessResult &result);
    QList<Call> calls() const;

    ProcessResult run(const QByteArray &program, const QList<QByteArray> &arguments,
                      std::chrono::milliseconds timeout) override;
    void startDetached(const QByteArray &program, const QList<QByteArray> &arguments) override;

private:
    mutable QMutex m_mutex;
    QHash<QByteArray, ProcessResult> m_answers;
    QList<Call> m_calls;
};

} // namespace nuvrel
