/*
 * Logs each run and startDetached call under one mutex, and answers run from a table of results
 * keyed by the call's last argument. Tests fill the table with answer(), building results with
 * exited, timedOut or crashed, then read the log back with calls().
 */
#include "support/ScriptedProcessRunner.h"

#include <QMutexLocker>

namespace nuvrel {

ProcessResult ScriptedProcessRunner::exited(int exitCode, const QByteArray &standardError)
{
    ProcessResult result;
    result.started = true;
    result.exitedNormally = true;
    result.exitCode = exitCode;
    result.standardError = standardError;
    return result;
}

ProcessResult ScriptedProcessRunner::timedOut()
{
    ProcessResult result;
    result.started = true;
    result.exitedNormally = false;
    result.exitCode = -1;
    return result;
}

ProcessResult ScriptedProcessRunner::crashed()
{
    ProcessResult result;
    result.started = true;
    result.exitedNormally = false;
    result.exitCode = 11;
    result.standardError = "Segmentation fault";
    return result;
}

void ScriptedProcessRunner::answer(const QByteArray &lastArgument, const ProcessResult &result)
{
    const QMutexLocker locker(&m_mutex);
    m_answers.insert(lastArgument, result);
}

QList<ScriptedProcessRunner::Call> ScriptedProcessRunner::calls() const
{
    const QMutexLocker locker(&m_mutex);
    return m_calls;
}

ProcessResult ScriptedProcessRunner::run(const QByteArray &program, const QList<QByteArray> &arguments,
                                         std::chrono::milliseconds timeout)
{
    const QMutexLocker locker(&m_mutex);
    // The call is logged before any answer is looked up, so calls() also lists runs that had no
    // arguments or no scripted answer.
    m_calls.append({program, arguments, timeout, false});
    if (arguments.isEmpty())
        return {};
    // An unscripted last argument yields a default-constructed ProcessResult, and so does an empty
    // argument list.
    return m_answers.value(arguments.last());
}

void ScriptedProcessRunner::startDetached(const QByteArray &program, const QList<QByteArray> &arguments)
{
    const QMutexLocker locker(&m_mutex);
    m_calls.append({program, arguments, std::chrono::milliseconds(0), true});
}

} // namespace nuvrel
