#include "support/FakeProcessRunner.h"

namespace nuvrel {

ProcessResult FakeProcessRunner::exited(int exitCode, const QByteArray &standardOutput, const QByteArray &standardError)
{
    ProcessResult result;
    result.started = true;
    result.exitedNormally = true;
    result.exitCode = exitCode;
    result.standardOutput = standardOutput;
    result.standardError = standardError;
    return result;
}

ProcessResult FakeProcessRunner::timedOut()
{
    ProcessResult result;
    result.started = true;
    result.exitedNormally = false;
    result.exitCode = -1;
    return result;
}

ProcessResult FakeProcessRunner::crashed()
{
    ProcessResult result;
    result.started = true;
    result.exitedNormally = false;
    result.exitCode = 11;
    result.standardError = "Segmentation fault";
    return result;
}

void FakeProcessRunner::setResult(const QByteArray &program, const ProcessResult &result)
{
    setScript(program, [result](const ProcessCall &) { return result; });
}

void FakeProcessRunner::setScript(const QByteArray &program, Script script)
{
    QMutexLocker lock(&m_mutex);
    m_scripts.insert(program, std::move(script));
}

void FakeProcessRunner::answer(const QByteArray &lastArgument, const ProcessResult &result)
{
    QMutexLocker lock(&m_mutex);
    m_answers.insert(lastArgument, result);
}

QList<ProcessCall> FakeProcessRunner::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

ProcessResult FakeProcessRunner::run(const QByteArray &program, const QList<QByteArray> &arguments,
                                     std::chrono::milliseconds timeout)
{
    const ProcessCall call{program, arguments, timeout, false};
    Script script;
    ProcessResult answer;
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
        script = m_scripts.value(program);
        if (!arguments.isEmpty())
            answer = m_answers.value(arguments.last());
    }
    // Outside the lock: a script may be slow or call back into the runner.
    return script ? script(call) : answer;
}

void FakeProcessRunner::startDetached(const QByteArray &program, const QList<QByteArray> &arguments)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append({program, arguments, std::chrono::milliseconds(0), true});
}

} // namespace nuvrel
