#pragma once

#include <QObject>
#include <QString>
#include <QCoroTask>
#include <optional>

namespace nuvrel {

// Band of a Wi-Fi channel; any other value is an unknown band.
namespace WifiBandCode {
constexpr int band2GHz = 1;
constexpr int band5GHz = 2;
constexpr int band6GHz = 3;
} // namespace WifiBandCode

// Security type of a Wi-Fi network, as a numeric code; values outside this
// list (the OWE types and unknown types included) are other secured types.
namespace WifiSecurityCode {
constexpr int none = 0;
constexpr int wep = 1;
constexpr int wpaPersonal = 2;
constexpr int wpaPersonalMixed = 3;
constexpr int wpa2Personal = 4;
constexpr int personal = 5;
constexpr int dynamicWep = 6;
constexpr int wpaEnterprise = 7;
constexpr int wpaEnterpriseMixed = 8;
constexpr int wpa2Enterprise = 9;
constexpr int enterprise = 10;
constexpr int wpa3Personal = 11;
constexpr int wpa3Enterprise = 12;
constexpr int wpa3Transition = 13;
constexpr int owe = 14;
constexpr int oweTransition = 15;
constexpr int unknown = -1;
} // namespace WifiSecurityCode

struct WifiChannel
{
    int number = 0;
    int band = 0; // a WifiBandCode
    bool operator==(const WifiChannel &) const = default;
};

// One reading of the machine's default Wi-Fi interface.
struct WifiReading
{
    bool hasInterface = false;
    // None when not associated or when the network name is withheld.
    std::optional<QString> ssid;
    int rssi = 0; // dBm
    double transmitRate = 0; // Mbit/s
    std::optional<WifiChannel> channel;
    int security = WifiSecurityCode::none;
};

// Where Wi-Fi readings and network-path changes come from.
class WifiSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Reads the default interface without blocking the calling thread.
    virtual QCoro::Task<WifiReading> read() = 0;
    // Starts reporting changes of the Wi-Fi path through pathChanged.
    virtual void startWatching() = 0;

signals:
    // The Wi-Fi path changed; satisfied when it can carry traffic.
    void pathChanged(bool satisfied);
};

} // namespace nuvrel
