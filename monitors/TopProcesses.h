#pragma once

#include "platform/PlatformServices.h"
#include "platform/ProcessUsage.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVariantList>

namespace nuvrel {

// The processes that use the most processor time and memory, read-only, for
// the Performance screen. Samples every 2 s while active; the processor
// shares need two samples, so byCpu stays empty until the second. Each entry
// is {"pid", "name", "cpu" (percent of all processors, one decimal),
// "memory" (resident bytes)}. The lists notify only when they change.
class TopProcesses : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QVariantList byCpu READ byCpu NOTIFY byCpuChanged)
    Q_PROPERTY(QVariantList byMemory READ byMemory NOTIFY byMemoryChanged)

public:
    static constexpr int kShown = 5;

    explicit TopProcesses(const PlatformServices &services, QObject *parent = nullptr);

    bool isActive() const { return m_timer.isActive(); }
    // Samples at once and then on the timer; stops when set false.
    void setActive(bool active);
    QVariantList byCpu() const { return m_byCpu; }
    QVariantList byMemory() const { return m_byMemory; }

    // Takes one sample and publishes the lists.
    Q_INVOKABLE void update();

signals:
    void activeChanged();
    void byCpuChanged();
    void byMemoryChanged();

private:
    Locations m_locations;
    QTimer m_timer;
    // The last sample: each process's ticks (by pid and name, so that a pid
    // taken again by another program starts afresh) and the processors'
    // total.
    QHash<std::pair<qint64, QString>, quint64> m_previousTicks;
    std::optional<quint64> m_previousTotal;
    QVariantList m_byCpu;
    QVariantList m_byMemory;
};

} // namespace nuvrel
