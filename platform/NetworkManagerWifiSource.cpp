#include "platform/NetworkManagerWifiSource.h"

#include "platform/UniqueFd.h"
#include "platform/WifiDecoding.h"

#include <QCoroDBus>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QPointer>
#include <QVariantMap>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace nuvrel {
namespace {

const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString wirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString accessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint deviceTypeWifi = 2;
constexpr uint deviceStateActivated = 100;
// NetworkManager answers at once; a daemon that hangs must not stall the
// refreshes behind this one for long.
constexpr int callTimeoutMs = 5000;

// The start of a small regular file ("" when it cannot be read); never
// waits on a FIFO or a device that a fixture might put there.
QByteArray readSmallFile(const QByteArray &path)
{
    constexpr qsizetype cap = 64 * 1024;
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st;
    if (!fd.isValid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    QByteArray text(cap, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < cap) {
        const ssize_t got = ::read(fd.get(), text.data() + size, size_t(cap - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += got;
    }
    text.truncate(size);
    return text;
}

struct Scan
{
    WifiReading reading;
    QStringList wifiDevices;
    bool activated = false;
};

QCoro::Task<std::optional<QVariantMap>> properties(QDBusConnection bus, QString path, QString interface)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("GetAll"));
    call << interface;
    const QDBusPendingCall pending = bus.asyncCall(call, callTimeoutMs);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        co_return std::nullopt;
    co_return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

QCoro::Task<QList<QDBusObjectPath>> devicePaths(QDBusConnection bus)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(service, managerPath, service,
                                                             QStringLiteral("GetDevices"));
    const QDBusPendingCall pending = bus.asyncCall(call, callTimeoutMs);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        co_return {};
    co_return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst());
}

QString objectPath(const QVariant &value)
{
    return value.value<QDBusObjectPath>().path();
}

bool isObject(const QString &path)
{
    return !path.isEmpty() && path != QLatin1String("/");
}

// Takes everything by value: the source may be gone when the calls return.
QCoro::Task<Scan> scan(QDBusConnection bus, QByteArray procNetWireless)
{
    Scan result;
    if (!bus.isConnected())
        co_return result;

    struct Device
    {
        QString path;
        QByteArray interfaceName;
        uint state = 0;
        QString accessPoint;
        uint bitrate = 0;
    };
    QList<Device> wifi;
    for (const QDBusObjectPath &device : co_await devicePaths(bus)) {
        const std::optional<QVariantMap> general = co_await properties(bus, device.path(), deviceInterface);
        if (!general || general->value(QStringLiteral("DeviceType")).toUInt() != deviceTypeWifi)
            continue;
        const std::optional<QVariantMap> wireless = co_await properties(bus, device.path(), wirelessInterface);
        if (!wireless)
            continue;
        wifi.append({device.path(), general->value(QStringLiteral("Interface")).toString().toUtf8(),
                     general->value(QStringLiteral("State")).toUInt(),
                     objectPath(wireless->value(QStringLiteral("ActiveAccessPoint"))),
                     wireless->value(QStringLiteral("Bitrate")).toUInt()});
        result.wifiDevices.append(device.path());
    }
    if (wifi.isEmpty())
        co_return result;

    // The device in use, else the first one.
    const auto inUse = std::find_if(wifi.cbegin(), wifi.cend(),
                                    [](const Device &d) { return isObject(d.accessPoint); });
    const Device device = inUse != wifi.cend() ? *inUse : wifi.constFirst();
    result.reading.hasInterface = true;
    result.activated = device.state == deviceStateActivated;
    if (!isObject(device.accessPoint))
        co_return result;
    const std::optional<QVariantMap> ap = co_await properties(bus, device.accessPoint, accessPointInterface);
    if (!ap)
        co_return result;
    const QByteArray ssid = ap->value(QStringLiteral("Ssid")).toByteArray();
    if (ssid.isEmpty())
        co_return result;

    WifiReading &reading = result.reading;
    reading.ssid = QString::fromUtf8(ssid);
    const std::optional<int> level = wirelessSignalLevel(readSmallFile(procNetWireless), device.interfaceName);
    reading.rssi = level.value_or(signalFromStrength(ap->value(QStringLiteral("Strength")).toInt()));
    reading.transmitRate = device.bitrate / 1000.0;
    reading.channel = wifiChannelForFrequency(ap->value(QStringLiteral("Frequency")).toUInt());
    reading.security = wifiSecurityCode(ap->value(QStringLiteral("Flags")).toUInt(),
                                        ap->value(QStringLiteral("WpaFlags")).toUInt(),
                                        ap->value(QStringLiteral("RsnFlags")).toUInt());
    co_return result;
}

} // namespace

NetworkManagerWifiSource::NetworkManagerWifiSource(const QDBusConnection &bus, const Locations &locations,
                                                   QObject *parent)
    : WifiSource(parent), m_bus(bus), m_procNetWireless(locations.inSystem("/proc/net/wireless"))
{}

QCoro::Task<WifiReading> NetworkManagerWifiSource::read()
{
    QPointer<NetworkManagerWifiSource> self(this);
    const Scan result = co_await scan(m_bus, m_procNetWireless);
    if (self) {
        m_wifiDevices = result.wifiDevices;
        m_activated = result.activated;
    }
    co_return result.reading;
}

void NetworkManagerWifiSource::startWatching()
{
    // No service name: matching on it would make Qt look up its owner with a
    // blocking call. Only NetworkManager emits these interfaces' signals.
    m_bus.connect(QString(), QString(), deviceInterface, QStringLiteral("StateChanged"), this,
                  SLOT(deviceStateChanged(QDBusMessage)));
    m_bus.connect(QString(), QString(), propertiesInterface, QStringLiteral("PropertiesChanged"), {wirelessInterface},
                  QString(), this, SLOT(wirelessPropertiesChanged(QDBusMessage)));
}

void NetworkManagerWifiSource::deviceStateChanged(const QDBusMessage &signal)
{
    if (!m_wifiDevices.contains(signal.path()) || signal.arguments().isEmpty())
        return;
    m_activated = signal.arguments().constFirst().toUInt() == deviceStateActivated;
    emit pathChanged(m_activated);
}

void NetworkManagerWifiSource::wirelessPropertiesChanged(const QDBusMessage &signal)
{
    // A new access point (roaming, joining, leaving) is a path change; bit
    // rate updates are left to the periodic refresh.
    if (signal.arguments().size() < 2)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(signal.arguments().at(1));
    if (changed.contains(QStringLiteral("ActiveAccessPoint")))
        emit pathChanged(m_activated);
}

} // namespace nuvrel
