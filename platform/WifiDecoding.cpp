#include "platform/WifiDecoding.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace nuvrel {
namespace {

// NetworkManager's NM80211ApFlags and NM80211ApSecurityFlags.
constexpr uint apPrivacy = 0x1;
constexpr uint keyPsk = 0x100;
constexpr uint key8021x = 0x200;
constexpr uint keySae = 0x400;
constexpr uint keyOwe = 0x800;
constexpr uint keyOweTransition = 0x1000;
constexpr uint keyEapSuiteB192 = 0x2000;

} // namespace

std::optional<WifiChannel> wifiChannelForFrequency(uint megahertz)
{
    const int f = int(std::min(megahertz, 100000u));
    if (f == 2484)
        return WifiChannel{14, WifiBandCode::band2GHz};
    if (f >= 2412 && f <= 2472)
        return WifiChannel{(f - 2407) / 5, WifiBandCode::band2GHz};
    // Channel 2 of the 6 GHz band sits below channel 1.
    if (f == 5935)
        return WifiChannel{2, WifiBandCode::band6GHz};
    if (f >= 5955 && f <= 7115)
        return WifiChannel{(f - 5950) / 5, WifiBandCode::band6GHz};
    if (f >= 5160 && f <= 5885)
        return WifiChannel{(f - 5000) / 5, WifiBandCode::band5GHz};
    // The 4.9 GHz channels counted with the 5 GHz band.
    if (f >= 4915 && f <= 4980)
        return WifiChannel{(f - 4000) / 5, WifiBandCode::band5GHz};
    return std::nullopt;
}

int wifiSecurityCode(uint apFlags, uint wpaFlags, uint rsnFlags)
{
    const uint any = wpaFlags | rsnFlags;
    if (rsnFlags & keyEapSuiteB192)
        return WifiSecurityCode::wpa3Enterprise;
    if (rsnFlags & keySae)
        return (any & keyPsk) ? WifiSecurityCode::wpa3Transition : WifiSecurityCode::wpa3Personal;
    if (any & key8021x) {
        if (!(rsnFlags & key8021x))
            return WifiSecurityCode::wpaEnterprise;
        return (wpaFlags & key8021x) ? WifiSecurityCode::wpaEnterpriseMixed : WifiSecurityCode::wpa2Enterprise;
    }
    if (any & keyPsk) {
        if (!(rsnFlags & keyPsk))
            return WifiSecurityCode::wpaPersonal;
        return (wpaFlags & keyPsk) ? WifiSecurityCode::wpaPersonalMixed : WifiSecurityCode::wpa2Personal;
    }
    if (rsnFlags & keyOweTransition)
        return WifiSecurityCode::oweTransition;
    if (rsnFlags & keyOwe)
        return WifiSecurityCode::owe;
    if (any == 0)
        return (apFlags & apPrivacy) ? WifiSecurityCode::wep : WifiSecurityCode::none;
    return WifiSecurityCode::unknown;
}

std::optional<int> wirelessSignalLevel(const QByteArray &procNetWireless, const QByteArray &interfaceName)
{
    // " wlan0: 0000   54.  -56.  -256  …": status, link quality, level, noise.
    for (const QByteArray &line : procNetWireless.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != interfaceName)
            continue;
        const QList<QByteArray> fields = line.mid(colon + 1).simplified().split(' ');
        if (fields.size() < 3)
            return std::nullopt;
        QByteArray level = fields.at(2);
        if (level.endsWith('.'))
            level.chop(1);
        bool ok = false;
        const int dbm = level.toInt(&ok);
        // A driver without dBm readings prints a relative level of 0 or more.
        if (!ok || dbm >= 0)
            return std::nullopt;
        return dbm;
    }
    return std::nullopt;
}

int signalFromStrength(int percent)
{
    return -100 + int(std::lround(std::clamp(percent, 0, 100) * 0.6));
}

} // namespace nuvrel
