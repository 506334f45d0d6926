#pragma once

#include <atomic>

namespace nuvrel {

// A request to stop the scan running on this thread. Walks started inside
// a ScanStopScope check the flag between entries and end early, returning
// what they found so far, so that every scanner stops without being told.
class ScanStopScope
{
public:
    explicit ScanStopScope(const std::atomic_bool *stop);
    ~ScanStopScope();
    ScanStopScope(const ScanStopScope &) = delete;
    ScanStopScope &operator=(const ScanStopScope &) = delete;

private:
    const std::atomic_bool *m_previous;
};

// The stop flag of the scan on this thread; null outside a scope.
const std::atomic_bool *currentScanStop();
// Whether the scan on this thread was asked to stop.
inline bool scanStopRequested()
{
    const std::atomic_bool *stop = currentScanStop();
    return stop && stop->load(std::memory_order_relaxed);
}

} // namespace nuvrel
