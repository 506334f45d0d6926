#pragma once

#include <atomic>

namespace nuvrel {

// Makes SIGTERM, SIGINT and SIGHUP end the event loop, so the application
// leaves the way it does when the user quits (settings written, windows
// closed) instead of dying mid-write. Call once, after the application
// object exists.
void quitOnTerminationSignals();

// For a command-line tool: SIGINT and SIGTERM end the process at once with
// status 130, so nothing half-made is printed as if it were complete
// (output not yet flushed is dropped). While a DeferredTermination lives,
// a signal sets its flag instead, so that work which must not be cut off
// (a removal) can finish its current step and report the rest.
void exitOnTerminationSignals();
constexpr int terminatedExitStatus = 130;

class DeferredTermination
{
public:
    explicit DeferredTermination(std::atomic_bool &stop);
    ~DeferredTermination();
    DeferredTermination(const DeferredTermination &) = delete;
    DeferredTermination &operator=(const DeferredTermination &) = delete;
};

} // namespace nuvrel
