#include "platform/ProcessRunner.h"

namespace nuvrel {

// Placeholder until the process runner lands: every tool counts as not
// installed, so callers treat their subjects as unchecked.
ProcessResult SystemProcessRunner::run(const QByteArray &, const QList<QByteArray> &, std::chrono::milliseconds)
{
    return {};
}

void SystemProcessRunner::startDetached(const QByteArray &, const QList<QByteArray> &) { }

} // namespace nuvrel
