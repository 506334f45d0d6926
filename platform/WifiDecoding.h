#pragma once

#include "platform/WifiSource.h"

#include <QByteArray>
#include <optional>

namespace nuvrel {

// Channel number and band of a centre frequency in MHz; none for a
// frequency outside the 2.4, 5 and 6 GHz Wi-Fi bands.
std::optional<WifiChannel> wifiChannelForFrequency(uint megahertz);

// The WifiSecurityCode of an access point from NetworkManager's privacy flag
// and its WPA and RSN security flags.
int wifiSecurityCode(uint apFlags, uint wpaFlags, uint rsnFlags);

// The signal level in dBm of an interface in the text of /proc/net/wireless;
// none when the interface is not listed or its driver reports no dBm value.
std::optional<int> wirelessSignalLevel(const QByteArray &procNetWireless, const QByteArray &interfaceName);

// NetworkManager's signal strength (0–100 %) back to dBm, on the scale it
// uses to derive that percentage (−100 dBm … −40 dBm).
int signalFromStrength(int percent);

} // namespace nuvrel
