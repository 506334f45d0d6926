#pragma once

#include "platform/ScanStop.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace nuvrel {

// Calls work(index, state) once for every index below count, spread over the
// calling thread and helper threads (at most maxThreads in all, no more than
// the processor has cores). Each thread makes its own state with makeState(),
// so per-thread buffers are allocated once per thread, not per item. A scan
// asked to stop (ScanStop.h) leaves the remaining indices undone.
template<typename MakeState, typename Work>
void forEachInParallel(qsizetype count, int maxThreads, const MakeState &makeState, const Work &work)
{
    const qsizetype threads = std::clamp<qsizetype>(std::min(QThread::idealThreadCount(), maxThreads), 1,
                                                    std::max<qsizetype>(count, 1));
    std::atomic<qsizetype> next{0};
    // Helpers stop with the scan that started them: no new index is handed
    // out once it is asked to stop.
    const std::atomic_bool *stop = currentScanStop();
    const auto run = [&] {
        const ScanStopScope scope(stop);
        auto state = makeState();
        for (qsizetype i = next++; i < count && !scanStopRequested(); i = next++)
            work(i, state);
    };
    std::vector<std::thread> helpers;
    for (qsizetype t = 1; t < threads; ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace nuvrel
