#pragma once

#include "platform/Locations.h"
#include "platform/WifiSource.h"

#include <QDBusConnection>
#include <QStringList>

class QDBusMessage;

namespace nuvrel {

// Wi-Fi readings from NetworkManager over D-Bus: the active access point of
// the first Wi-Fi device (the one in use when there are several), with the
// signal level from /proc/net/wireless. Without NetworkManager the machine
// reads as having no Wi-Fi interface. Every call is asynchronous.
class NetworkManagerWifiSource : public WifiSource
{
    Q_OBJECT

public:
    // bus: the system bus, where NetworkManager lives; tests pass their own.
    NetworkManagerWifiSource(const QDBusConnection &bus, const Locations &locations, QObject *parent = nullptr);

    QCoro::Task<WifiReading> read() override;
    void startWatching() override;

private slots:
    void deviceStateChanged(const QDBusMessage &signal);
    void wirelessPropertiesChanged(const QDBusMessage &signal);

private:
    QDBusConnection m_bus;
    QByteArray m_procNetWireless;
    // Learnt by each read: which device objects are Wi-Fi devices, and
    // whether the one in use is activated.
    QStringList m_wifiDevices;
    bool m_activated = false;
};

} // namespace nuvrel
