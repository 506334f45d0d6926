/*
 * Keeps a set of observable Wi-Fi fields in step with a WifiSource: startMonitoring reads once,
 * then again every 5 s and whenever the source reports a path change. refresh awaits a reading
 * from the source and apply maps it onto the fields, each through assign, which stores and
 * notifies only on a real change. Only one read runs at a time; calls that arrive during a read
 * set a flag that makes the running loop read once more. Static helpers turn the signal level,
 * band code and security code into display text.
 */
#include "monitors/WiFiMonitor.h"

#include "platform/NetworkManagerWifiSource.h"

#include <QDBusConnection>

namespace nuvrel {

using namespace std::chrono_literals;

template<typename T>
void WiFiMonitor::assign(T &field, const T &value, void (WiFiMonitor::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

// Delegates to the WifiSource constructor with a source that reads over the system bus.
WiFiMonitor::WiFiMonitor(const PlatformServices &services, QObject *parent)
    : WiFiMonitor(std::make_unique<NetworkManagerWifiSource>(QDBusConnection::systemBus(), services.locations), parent)
{}

WiFiMonitor::WiFiMonitor(std::unique_ptr<WifiSource> source, QObject *parent)
    : QObject(parent), m_source(std::move(source))
{}

WiFiMonitor::~WiFiMonitor() = default;

void WiFiMonitor::startMonitoring()
{
    refresh();
    // A child timer: it never outlives the monitor it refreshes.
    m_timer = new QTimer(this);
    m_timer->setInterval(5s);
    connect(m_timer, &QTimer::timeout, this, [this] { refresh(); });
    m_timer->start();
    // Connected before startWatching, so that a change the source reports as watching begins still
    // reaches pathChanged.
    connect(m_source.get(), &WifiSource::pathChanged, this, &WiFiMonitor::pathChanged);
    m_source->startWatching();
}

QCoro::Task<> WiFiMonitor::refresh()
{
    // A call during a read returns at once; the loop below sees the flag and reads again.
    if (m_refreshing) {
        m_refreshAgain = true;
        co_return;
    }
    m_refreshing = true;
    // The monitor may be destroyed while a read is awaited; after each co_await the guard is
    // checked before any member is touched.
    const QPointer<WiFiMonitor> self(this);
    do {
        // Cleared before each read, so only calls arriving during this read cause another pass.
        m_refreshAgain = false;
        const WifiReading reading = co_await m_source->read();
        if (!self)
            co_return;
        apply(reading);
    } while (m_refreshAgain);
    m_refreshing = false;
}

void WiFiMonitor::pathChanged(bool satisfied)
{
    // The refresh that follows sets it again from the network name; that
    // value is the one that stays.
    assign(m_isConnected, satisfied, &WiFiMonitor::isConnectedChanged);
    refresh();
}

void WiFiMonitor::apply(const WifiReading &reading)
{
    // Without an interface only the connection and the name are cleared; the other fields keep
    // their last values.
    if (!reading.hasInterface) {
        assign(m_isConnected, false, &WiFiMonitor::isConnectedChanged);
        assign(m_ssid, std::optional<QString>(), &WiFiMonitor::ssidChanged);
        return;
    }
    // Connected means the reading carries a network name.
    assign(m_isConnected, reading.ssid.has_value(), &WiFiMonitor::isConnectedChanged);
    assign(m_ssid, reading.ssid, &WiFiMonitor::ssidChanged);
    if (m_isConnected) {
        assign(m_signalStrength, reading.rssi, &WiFiMonitor::signalStrengthChanged);
        assign(m_signalQuality, signalQualityText(reading.rssi), &WiFiMonitor::signalQualityChanged);
        assign(m_linkSpeed, reading.transmitRate, &WiFiMonitor::linkSpeedChanged);
        // Channel and band change only when the reading has a channel; otherwise the previous
        // values stay.
        if (reading.channel) {
            assign(m_channel, reading.channel->number, &WiFiMonitor::channelChanged);
            assign(m_band, bandText(reading.channel->band), &WiFiMonitor::bandChanged);
        }
        assign(m_security, securityText(reading.security), &WiFiMonitor::securityChanged);
    } else {
        // Back to the start-up values, with quality shown as "N/A".
        assign(m_signalStrength, 0, &WiFiMonitor::signalStrengthChanged);
        assign(m_signalQuality, QStringLiteral("N/A"), &WiFiMonitor::signalQualityChanged);
        assign(m_linkSpeed, 0.0, &WiFiMonitor::linkSpeedChanged);
        assign(m_channel, 0, &WiFiMonitor::channelChanged);
        assign(m_band, QString(), &WiFiMonitor::bandChanged);
        assign(m_security, QString(), &WiFiMonitor::securityChanged);
    }
}

QString WiFiMonitor::signalQualityText(int rssi)
{
    // -45 gives Excellent, -55 Good, -65 Fair; anything above 0 or below -70 is Poor.
    if (rssi >= -50 && rssi <= 0)
        return QStringLiteral("Excellent");
    if (rssi >= -60 && rssi <= -51)
        return QStringLiteral("Good");
    if (rssi >= -70 && rssi <= -61)
        return QStringLiteral("Fair");
    return QStringLiteral("Poor");
}

QString WiFiMonitor::bandText(int bandCode)
{
    // Codes other than the three bands give an empty string.
    switch (bandCode) {
    case WifiBandCode::band2GHz:
        return QStringLiteral("2.4 GHz");
    case WifiBandCode::band5GHz:
        return QStringLiteral("5 GHz");
    case WifiBandCode::band6GHz:
        return QStringLiteral("6 GHz");
    default:
        return QString();
    }
}

QString WiFiMonitor::securityText(int securityCode)
{
    switch (securityCode) {
    case WifiSecurityCode::none:
        return QStringLiteral("Open");
    case WifiSecurityCode::wep:
        return QStringLiteral("WEP");
    case WifiSecurityCode::wpaPersonal:
        return QStringLiteral("WPA");
    case WifiSecurityCode::wpaPersonalMixed:
        return QStringLiteral("WPA Mixed");
    case WifiSecurityCode::wpa2Personal:
        return QStringLiteral("WPA2");
    case WifiSecurityCode::dynamicWep:
        return QStringLiteral("Dynamic WEP");
    case WifiSecurityCode::wpaEnterprise:
        return QStringLiteral("WPA Enterprise");
    case WifiSecurityCode::wpa2Enterprise:
        return QStringLiteral("WPA2 Enterprise");
    case WifiSecurityCode::wpa3Personal:
        return QStringLiteral("WPA3");
    case WifiSecurityCode::wpa3Enterprise:
        return QStringLiteral("WPA3 Enterprise");
    case WifiSecurityCode::wpa3Transition:
        return QStringLiteral("WPA3 Transition");
    default: // personal, wpaEnterpriseMixed, enterprise, the OWE types, unknown
        return QStringLiteral("Secured");
    }
}

} // namespace nuvrel
