#pragma once

#include "platform/PlatformServices.h"
#include "platform/WifiSource.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <memory>
#include <optional>

namespace nuvrel {

// An observable summary of the machine's Wi-Fi link, refreshed every five
// seconds and whenever the Wi-Fi path changes. Lives on the main thread;
// every property notifies only when its value really changes.
class WiFiMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    // The network name, or undefined when there is none.
    Q_PROPERTY(QVariant ssid READ ssidValue NOTIFY ssidChanged)
    Q_PROPERTY(int signalStrength READ signalStrength NOTIFY signalStrengthChanged)
    Q_PROPERTY(QString signalQuality READ signalQuality NOTIFY signalQualityChanged)
    Q_PROPERTY(double linkSpeed READ linkSpeed NOTIFY linkSpeedChanged)
    Q_PROPERTY(int channel READ channel NOTIFY channelChanged)
    Q_PROPERTY(QString band READ band NOTIFY bandChanged)
    Q_PROPERTY(QString security READ security NOTIFY securityChanged)
    // Nothing measures the download speed: always undefined and false.
    Q_PROPERTY(QVariant downloadSpeed READ downloadSpeedValue CONSTANT)
    Q_PROPERTY(bool isTestingSpeed READ isTestingSpeed CONSTANT)

public:
    // Reads NetworkManager on the system bus.
    explicit WiFiMonitor(const PlatformServices &services, QObject *parent = nullptr);
    explicit WiFiMonitor(std::unique_ptr<WifiSource> source, QObject *parent = nullptr);
    ~WiFiMonitor() override;

    // Refreshes now, then every 5 s and on every path change. Call once.
    void startMonitoring();
    // Reads the interface and republishes every field. Overlapping calls are
    // folded into one more read, so the latest reading is the one that stays.
    QCoro::Task<> refresh();

    // "Excellent", "Good", "Fair" or "Poor" for a signal in dBm.
    static QString signalQualityText(int rssi);
    // "2.4 GHz", "5 GHz", "6 GHz" or empty for a WifiBandCode.
    static QString bandText(int bandCode);
    // The text of a WifiSecurityCode.
    static QString securityText(int securityCode);

    bool isConnected() const { return m_isConnected; }
    std::optional<QString> ssid() const { return m_ssid; }
    int signalStrength() const { return m_signalStrength; }
    QString signalQuality() const { return m_signalQuality; }
    double linkSpeed() const { return m_linkSpeed; }
    int channel() const { return m_channel; }
    QString band() const { return m_band; }
    QString security() const { return m_security; }
    std::optional<double> downloadSpeed() const { return std::nullopt; }
    bool isTestingSpeed() const { return false; }
    // The refresh timer; none before startMonitoring.
    QTimer *timer() const { return m_timer; }

signals:
    void isConnectedChanged();
    void ssidChanged();
    void signalStrengthChanged();
    void signalQualityChanged();
    void linkSpeedChanged();
    void channelChanged();
    void bandChanged();
    void securityChanged();

private:
    void apply(const WifiReading &reading);
    void pathChanged(bool satisfied);
    QVariant ssidValue() const { return m_ssid ? QVariant(*m_ssid) : QVariant(); }
    QVariant downloadSpeedValue() const { return {}; }
    template<typename T>
    void assign(T &field, const T &value, void (WiFiMonitor::*changed)());

    bool m_isConnected = false;
    std::optional<QString> m_ssid;
    int m_signalStrength = 0;
    QString m_signalQuality = QStringLiteral("N/A");
    double m_linkSpeed = 0;
    int m_channel = 0;
    QString m_band;
    QString m_security;

    std::unique_ptr<WifiSource> m_source;
    QPointer<QTimer> m_timer;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};

} // namespace nuvrel
