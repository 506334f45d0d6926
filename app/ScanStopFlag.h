#pragma once

#include <atomic>
#include <memory>

namespace nuvrel {

// The stop flag of one kind of scan. Each run gets a fresh flag, so that
// stopping never reaches a later run; the flag goes up when its owner goes,
// so a scan still on a background task ends instead of keeping the process
// alive.
class ScanStopFlag
{
public:
    ScanStopFlag() = default;
    ScanStopFlag(const ScanStopFlag &) = delete;
    ScanStopFlag &operator=(const ScanStopFlag &) = delete;
    ~ScanStopFlag() { stop(); }

    std::shared_ptr<std::atomic_bool> begin()
    {
        m_flag = std::make_shared<std::atomic_bool>(false);
        return m_flag;
    }
    void stop()
    {
        if (m_flag)
            m_flag->store(true);
    }

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};

} // namespace nuvrel
