#include "app/DiskSpace.h"

#include <QTimer>

namespace nuvrel {

DiskSpace::DiskSpace(const Locations &locations, QObject *parent) : QObject(parent), m_analyzer(locations)
{}

void DiskSpace::refresh()
{
    const auto [total, available] = m_analyzer.getDiskSpace();
    if (m_total != total) {
        m_total = total;
        emit totalChanged();
    }
    if (m_free != available) {
        m_free = available;
        emit freeChanged();
    }
}

void DiskSpace::start()
{
    refresh();
    // A child timer can never outlive the figures it refreshes.
    auto *timer = new QTimer(this);
    timer->setInterval(std::chrono::seconds(30));
    connect(timer, &QTimer::timeout, this, &DiskSpace::refresh);
    timer->start();
}

} // namespace nuvrel
