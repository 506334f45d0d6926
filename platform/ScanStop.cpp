#include "platform/ScanStop.h"

namespace nuvrel {
namespace {

thread_local const std::atomic_bool *t_stop = nullptr;

} // namespace

ScanStopScope::ScanStopScope(const std::atomic_bool *stop) : m_previous(t_stop)
{
    t_stop = stop;
}

ScanStopScope::~ScanStopScope()
{
    t_stop = m_previous;
}

const std::atomic_bool *currentScanStop()
{
    return t_stop;
}

} // namespace nuvrel
