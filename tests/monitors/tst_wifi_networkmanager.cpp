/*
 * Tests the NetworkManager-backed Wi-Fi reader end to end on a private D-Bus bus, along with its
 * decoding helpers. A FakeNetworkManager registered under the NetworkManager service answers
 * GetDevices and Properties.GetAll from a table of device and access point properties. Each test
 * fills that table and a temporary root whose proc/net/wireless file holds kernel signal levels.
 * Sources are built on a client connection and either read with readNow or wrapped in a
 * WiFiMonitor, and some tests also run the command-line tool against the same bus and root. init
 * registers a fresh fake and root before each test and cleanup removes them, so tests share only
 * the bus.
 */
#include "monitors/WiFiMonitor.h"
#include "platform/NetworkManagerWifiSource.h"
#include "platform/WifiDecoding.h"
#include "support/CliRun.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;

namespace {

const QString nmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString wirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString apInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString wifiDevice = QStringLiteral("/org/freedesktop/NetworkManager/Devices/3");
const QString ethernetDevice = QStringLiteral("/org/freedesktop/NetworkManager/Devices/2");
const QString accessPoint = QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/7");
// RSN flags made of the psk (0x100) and ccmp (0x8 | 0x80) bits named in securityFromFlags_data;
// with access point Flags 1 this is expected to read as WPA2 Personal.
constexpr uint rsnPskCcmp = 0x100 | 0x8 | 0x80;

// NetworkManager as far as the Wi-Fi reader sees it: GetDevices and
// Properties.GetAll over a table of objects. Can hold its answers back.
class FakeNetworkManager : public QDBusVirtualObject
{
public:
    // Object paths GetDevices returns, in insertion order.
    QList<QDBusObjectPath> devices;
    QHash<QString, QHash<QString, QVariantMap>> objects; // path → interface → properties
    bool holdReplies = false;
    // Replies held back while holdReplies is set, each with the connection it must go out on;
    // release sends them in arrival order.
    QList<QPair<QDBusConnection, QDBusMessage>> held;
    // Counts every call answered, held or sent, so a test can wait until a given number of calls
    // has been served.
    int answered = 0;

    // Records a device in the GetDevices list along with its Device properties; only type 2 gets a
    // Wireless interface, holding the active access point path and the bitrate in kbit/s. The
    // default access point "/" means none.
    void addDevice(const QString &path, uint type, const QString &interfaceName, uint state,
                   const QString &activeAccessPoint = QStringLiteral("/"), uint bitrateKbps = 0)
    {
        devices.append(QDBusObjectPath(path));
        objects[path][deviceInterface] = {{"DeviceType", type}, {"Interface", interfaceName}, {"State", state}};
        if (type == 2)
            objects[path][wirelessInterface] = {
                {"ActiveAccessPoint", QVariant::fromValue(QDBusObjectPath(activeAccessPoint))},
                {"Bitrate", bitrateKbps}};
    }
    // Adding the same path again replaces all its properties, which connectedNetwork uses to swap
    // in an empty name; Flags is always 1 and WpaFlags 0, so only rsnFlags varies the security.
    void addAccessPoint(const QString &path, const QByteArray &ssid, uint frequency, uchar strength, uint rsnFlags)
    {
        objects[path][apInterface] = {
            {"Ssid", ssid}, {"Frequency", frequency}, {"Strength", QVariant::fromValue(strength)},
            {"Flags", 1u},  {"WpaFlags", 0u},         {"RsnFlags", rsnFlags}};
    }
    void release()
    {
        for (const auto &[connection, reply] : std::as_const(held))
            connection.send(reply);
        held.clear();
    }

    QString introspect(const QString &) const override { return {}; }
    // Registered with SubPath, so it receives calls for the root path and every device and access
    // point path below it. GetDevices is matched on the NetworkManager interface. GetAll looks up
    // the path and the interface named in its first argument, and an unknown one gets an
    // UnknownObject error. Any other call returns false and is left unhandled here.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusMessage reply;
        if (message.interface() == nmService && message.member() == QLatin1String("GetDevices")) {
            reply = message.createReply(QVariant::fromValue(devices));
        } else if (message.member() == QLatin1String("GetAll") && !message.arguments().isEmpty()) {
            const auto object = objects.constFind(message.path());
            const QString interface = message.arguments().constFirst().toString();
            if (object == objects.cend() || !object->contains(interface))
                reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), {});
            else
                reply = message.createReply(QVariant::fromValue(object->value(interface)));
        } else {
            return false;
        }
        ++answered;
        // The reply is built and counted now but sent later by release, letting a test delay
        // NetworkManager's answers.
        if (holdReplies)
            held.append({connection, reply});
        else
            connection.send(reply);
        return true;
    }
};

} // namespace

class WifiNetworkManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void channelForFrequency_data();
    void channelForFrequency();
    void securityFromFlags_data();
    void securityFromFlags();
    void signalLevel_data();
    void signalLevel();

    void noNetworkManager();
    void noWifiDevice();
    void wifiDeviceWithoutNetwork();
    void connectedNetwork();
    void signalFromStrengthWithoutKernelLevel();
    void deviceInUseAmongSeveral();
    void pathSignals();
    void monitorFollowsNetworkManager();
    void monitorGoneBeforeTheAnswer();
    void commandLine();
    void commandLineEscapesTheNetworkName();

private:
    std::unique_ptr<NetworkManagerWifiSource> newSource();
    WifiReading readNow(WifiSource &source);
    void writeProcNetWireless(const QByteArray &text);

    std::unique_ptr<test::PrivateSessionBus> m_bus;
    QDBusConnection m_server{QString()};
    QDBusConnection m_client{QString()};
    std::unique_ptr<FakeNetworkManager> m_nm;
    std::unique_ptr<QTemporaryDir> m_root;
};

void WifiNetworkManagerTest::initTestCase()
{
    // A private bus keeps the tests off the machine's real system and session buses.
    m_bus = std::make_unique<test::PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorString()));
    // What reads "the system bus" (the command-line tool) finds ours; the
    // session bus, which the tool's notifier opens, is ours as well.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus->address().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    // Two connections to one bus: the server one owns the NetworkManager name and the fake, and
    // the client one carries the sources' calls, so calls cross the bus as they would from another
    // process.
    m_server = m_bus->connect(QStringLiteral("networkmanager"));
    m_client = m_bus->connect(QStringLiteral("client"));
    QVERIFY(m_server.isConnected() && m_client.isConnected());
}

void WifiNetworkManagerTest::init()
{
    m_nm = std::make_unique<FakeNetworkManager>();
    // A fresh fake per test, so no devices, held replies or counts carry over.
    QVERIFY(m_server.registerVirtualObject(nmPath, m_nm.get(), QDBusConnection::SubPath));
    QVERIFY(m_server.registerService(nmService));
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // The temporary directory serves as the system root the source reads from, so
    // proc/net/wireless lives under it.
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("proc/net")));
}

void WifiNetworkManagerTest::cleanup()
{
    // Undoes init in reverse; the fake is destroyed only after its object is unregistered, so the
    // connection keeps no pointer to it.
    m_server.unregisterService(nmService);
    m_server.unregisterObject(nmPath, QDBusConnection::UnregisterTree);
    m_nm.reset();
    m_root.reset();
}

std::unique_ptr<NetworkManagerWifiSource> WifiNetworkManagerTest::newSource()
{
    // The home folder lies under the root but is not created here; the command-line tests create
    // it themselves.
    const Locations locations = Locations::at(m_root->filePath("home").toUtf8(), m_root->path().toUtf8());
    return std::make_unique<NetworkManagerWifiSource>(m_client, locations);
}

WifiReading WifiNetworkManagerTest::readNow(WifiSource &source)
{
    // Runs the event loop until the read finishes, so bus replies to the client connection are
    // delivered meanwhile.
    return QCoro::waitFor(source.read());
}

void WifiNetworkManagerTest::writeProcNetWireless(const QByteArray &text)
{
    // Opening WriteOnly truncates any earlier text, and the file closes when it goes out of scope,
    // before any read.
    QFile file(m_root->filePath(QStringLiteral("proc/net/wireless")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(text) == text.size());
}

void WifiNetworkManagerTest::channelForFrequency_data()
{
    QTest::addColumn<uint>("megahertz");
    QTest::addColumn<int>("channel"); // 0: none
    QTest::addColumn<int>("band");
    // A 0 in the channel column expects no channel; rows cover the ends of each band and values
    // outside every band, such as 0, 58320 and 4,000,000,000.
    QTest::newRow("2.4 GHz first") << 2412u << 1 << 1;
    QTest::newRow("2.4 GHz 13") << 2472u << 13 << 1;
    QTest::newRow("2.4 GHz 14") << 2484u << 14 << 1;
    QTest::newRow("4.9 GHz") << 4920u << 184 << 2;
    QTest::newRow("5 GHz 36") << 5180u << 36 << 2;
    QTest::newRow("5 GHz 165") << 5825u << 165 << 2;
    // 5935 MHz is expected as channel 2 on band 3, even though it lies below channel 1 at 5955
    // MHz.
    QTest::newRow("6 GHz 2") << 5935u << 2 << 3;
    QTest::newRow("6 GHz 1") << 5955u << 1 << 3;
    QTest::newRow("6 GHz 233") << 7115u << 233 << 3;
    QTest::newRow("unknown 0") << 0u << 0 << 0;
    QTest::newRow("60 GHz") << 58320u << 0 << 0;
    QTest::newRow("huge") << 4'000'000'000u << 0 << 0;
}

void WifiNetworkManagerTest::channelForFrequency()
{
    QFETCH(uint, megahertz);
    QFETCH(int, channel);
    QFETCH(int, band);
    const std::optional<WifiChannel> found = wifiChannelForFrequency(megahertz);
    if (channel == 0)
        QCOMPARE(found, std::nullopt);
    else
        QCOMPARE(found, (WifiChannel{channel, band}));
}

void WifiNetworkManagerTest::securityFromFlags_data()
{
    QTest::addColumn<uint>("apFlags");
    QTest::addColumn<uint>("wpaFlags");
    QTest::addColumn<uint>("rsnFlags");
    QTest::addColumn<int>("code");
    // Named bits used to build the rows; for example, wpa2 sets psk and ccmp in the RSN flags
    // only, while wpa mixed sets psk in both the WPA and RSN flags.
    constexpr uint psk = 0x100, eap = 0x200, sae = 0x400, owe = 0x800, oweTm = 0x1000, suiteB = 0x2000;
    constexpr uint tkip = 0x4 | 0x40, ccmp = 0x8 | 0x80;
    QTest::newRow("open") << 0u << 0u << 0u << WifiSecurityCode::none;
    QTest::newRow("wep") << 1u << 0u << 0u << WifiSecurityCode::wep;
    QTest::newRow("wpa") << 1u << (psk | tkip) << 0u << WifiSecurityCode::wpaPersonal;
    QTest::newRow("wpa mixed") << 1u << (psk | tkip) << (psk | ccmp) << WifiSecurityCode::wpaPersonalMixed;
    QTest::newRow("wpa2") << 1u << 0u << (psk | ccmp) << WifiSecurityCode::wpa2Personal;
    QTest::newRow("wpa enterprise") << 1u << (eap | tkip) << 0u << WifiSecurityCode::wpaEnterprise;
    QTest::newRow("wpa enterprise mixed") << 1u << eap << eap << WifiSecurityCode::wpaEnterpriseMixed;
    QTest::newRow("wpa2 enterprise") << 1u << 0u << (eap | ccmp) << WifiSecurityCode::wpa2Enterprise;
    QTest::newRow("wpa3") << 1u << 0u << (sae | ccmp) << WifiSecurityCode::wpa3Personal;
    QTest::newRow("wpa3 transition") << 1u << 0u << (sae | psk | ccmp) << WifiSecurityCode::wpa3Transition;
    QTest::newRow("wpa3 enterprise") << 1u << 0u << (suiteB | eap) << WifiSecurityCode::wpa3Enterprise;
    QTest::newRow("owe") << 1u << 0u << (owe | ccmp) << WifiSecurityCode::owe;
    // Here the access point's own flag is 0, yet the OWE transition bit alone is expected to give
    // oweTransition.
    QTest::newRow("owe transition") << 0u << 0u << oweTm << WifiSecurityCode::oweTransition;
    QTest::newRow("ciphers only") << 1u << 0u << ccmp << WifiSecurityCode::unknown;
}

void WifiNetworkManagerTest::securityFromFlags()
{
    QFETCH(uint, apFlags);
    QFETCH(uint, wpaFlags);
    QFETCH(uint, rsnFlags);
    QFETCH(int, code);
    QCOMPARE(wifiSecurityCode(apFlags, wpaFlags, rsnFlags), code);
}

void WifiNetworkManagerTest::signalLevel_data()
{
    // The two header lines of the wireless table; each row after them holds the interface name, a
    // colon, the status, and then the link, level and noise columns.
    const QByteArray header = "Inter-| sta-|   Quality        |   Discarded packets               | Missed | WE\n"
                              " face | tus | link level noise |  nwid  crypt   frag  retry   misc | beacon | 22\n";
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("interfaceName");
    QTest::addColumn<int>("level"); // 0: none
    QTest::newRow("listed") << header + "wlp2s0: 0000   54.  -56.  -256        0      0      0      0      0        0\n"
                            << QByteArray("wlp2s0") << -56;
    QTest::newRow("second of two") << header
            + "  wlan0: 0000   20.  -90.  -256  0 0 0 0 0 0\n"
              "  wlan1: 0000   70.  -40.  -256  0 0 0 0 0 0\n"
                                   << QByteArray("wlan1") << -40;
    // Without the trailing dot, the level -61 is still expected to be read.
    QTest::newRow("not updated mark") << header + " wlan0: 0000   54   -61   -256  0 0 0 0 0 0\n"
                                      << QByteArray("wlan0") << -61;
    // wlan10 starts with wlan1 but must not match it.
    QTest::newRow("prefix is not a match") << header + " wlan10: 0000   54.  -56.  -256  0 0 0 0 0 0\n"
                                           << QByteArray("wlan1") << 0;
    // A positive level, 70, is expected to give no reading rather than a dBm value.
    QTest::newRow("relative level") << header + " wlan0: 0000   54.  70.  0  0 0 0 0 0 0\n" << QByteArray("wlan0") << 0;
    QTest::newRow("cut short") << header + " wlan0: 0000   54.\n" << QByteArray("wlan0") << 0;
    QTest::newRow("empty") << QByteArray() << QByteArray("wlan0") << 0;
}

void WifiNetworkManagerTest::signalLevel()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, interfaceName);
    QFETCH(int, level);
    const std::optional<int> found = wirelessSignalLevel(text, interfaceName);
    if (level == 0)
        QCOMPARE(found, std::nullopt);
    else
        QCOMPARE(found, std::optional<int>(level));
}

// With the name unregistered on a running bus, the read is expected to report no interface rather
// than fail.
void WifiNetworkManagerTest::noNetworkManager()
{
    m_server.unregisterService(nmService);
    QCOMPARE(readNow(*newSource()).hasInterface, false);

    QTemporaryDir folder;
    // A socket path in an empty folder, so the connection reaches no bus; the read must still
    // finish and report no interface.
    const QString absent = QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus-here"));
    NetworkManagerWifiSource offline(QDBusConnection::connectToBus(absent, QStringLiteral("nowhere")),
                                     Locations::at(folder.path().toUtf8(), folder.path().toUtf8()));
    QCOMPARE(readNow(offline).hasInterface, false);
    // The named connection stays registered until removed, even though it never connected.
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

void WifiNetworkManagerTest::noWifiDevice()
{
    // Only a type 1 device is listed, so there is no Wi-Fi interface.
    m_nm->addDevice(ethernetDevice, 1, QStringLiteral("eth0"), 100);
    QCOMPARE(readNow(*newSource()).hasInterface, false);
}

void WifiNetworkManagerTest::wifiDeviceWithoutNetwork()
{
    // State 30 and no active access point: the interface exists, but no name is read.
    m_nm->addDevice(wifiDevice, 2, QStringLiteral("wlan0"), 30);
    const WifiReading reading = readNow(*newSource());
    QCOMPARE(reading.hasInterface, true);
    QCOMPARE(reading.ssid, std::nullopt);
}

void WifiNetworkManagerTest::connectedNetwork()
{
    writeProcNetWireless(" wlp2s0: 0000   54.  -56.  -256  0 0 0 0 0 0\n");
    m_nm->addDevice(ethernetDevice, 1, QStringLiteral("eth0"), 100);
    // The Ethernet device comes first in the list, so the source has to pass over it to find the
    // Wi-Fi one.
    m_nm->addDevice(wifiDevice, 2, QStringLiteral("wlp2s0"), 100, accessPoint, 866700);
    // The name bytes are UTF-8 and are expected decoded as "Café 5G".
    m_nm->addAccessPoint(accessPoint, QByteArray("Caf\xc3\xa9 5G"), 5180, 80, rsnPskCcmp);
    const WifiReading reading = readNow(*newSource());
    QCOMPARE(reading.hasInterface, true);
    QCOMPARE(reading.ssid, std::optional<QString>(QStringLiteral("Café 5G")));
    // -56 comes from the proc/net/wireless row for wlp2s0, not from the access point's strength of
    // 80.
    QCOMPARE(reading.rssi, -56);
    // 866700 kbit/s is expected as 866.7 Mbit/s.
    QCOMPARE(reading.transmitRate, 866.7);
    QCOMPARE(reading.channel, std::optional<WifiChannel>(WifiChannel{36, WifiBandCode::band5GHz}));
    QCOMPARE(reading.security, WifiSecurityCode::wpa2Personal);

    // A hidden network's empty name is no name.
    m_nm->addAccessPoint(accessPoint, QByteArray(), 5180, 80, rsnPskCcmp);
    // A new source for each read, so nothing from the previous read carries over.
    QCOMPARE(readNow(*newSource()).ssid, std::nullopt);
}

void WifiNetworkManagerTest::signalFromStrengthWithoutKernelLevel()
{
    // No /proc/net/wireless at all, then one that lists other interfaces.
    m_nm->addDevice(wifiDevice, 2, QStringLiteral("wlan0"), 100, accessPoint, 54000);
    m_nm->addAccessPoint(accessPoint, "Home", 2437, 70, rsnPskCcmp);
    QCOMPARE(readNow(*newSource()).rssi, signalFromStrength(70));
    // These three points fit -100 + strength × 0.6; for example, 70 gives -100 + 42 = -58.
    QCOMPARE(signalFromStrength(70), -58);
    QCOMPARE(signalFromStrength(100), -40);
    QCOMPARE(signalFromStrength(0), -100);
    writeProcNetWireless(" wlan1: 0000   54.  -30.  -256  0 0 0 0 0 0\n");
    // The file lists only wlan1, so wlan0 again falls back to the strength value.
    QCOMPARE(readNow(*newSource()).rssi, -58);
    // A FIFO in its place is never waited on.
    const QByteArray wireless = QFile::encodeName(m_root->filePath(QStringLiteral("proc/net/wireless")));
    // A FIFO with no writer replaces the file; a blocking open or read of it would hang this test.
    QVERIFY(::unlink(wireless.constData()) == 0 && ::mkfifo(wireless.constData(), 0600) == 0);
    QCOMPARE(readNow(*newSource()).rssi, -58);
}

void WifiNetworkManagerTest::deviceInUseAmongSeveral()
{
    const QString spare = QStringLiteral("/org/freedesktop/NetworkManager/Devices/1");
    // The spare Wi-Fi device, in state 30 with no access point, is listed first; the reading must
    // come from the device in state 100.
    m_nm->addDevice(spare, 2, QStringLiteral("wlx00c0ca"), 30);
    m_nm->addDevice(wifiDevice, 2, QStringLiteral("wlan0"), 100, accessPoint, 144400);
    // 0x200 | 0x8 is eap plus one of the ccmp bits in the RSN flags and is expected as WPA2
    // Enterprise; 144400 kbit/s is expected as 144.4.
    m_nm->addAccessPoint(accessPoint, "Office", 2412, 50, 0x200 | 0x8);
    const WifiReading reading = readNow(*newSource());
    QCOMPARE(reading.ssid, std::optional<QString>(QStringLiteral("Office")));
    QCOMPARE(reading.transmitRate, 144.4);
    QCOMPARE(reading.channel, std::optional<WifiChannel>(WifiChannel{1, WifiBandCode::band2GHz}));
    QCOMPARE(reading.security, WifiSecurityCode::wpa2Enterprise);
}

void WifiNetworkManagerTest::pathSignals()
{
    m_nm->addDevice(ethernetDevice, 1, QStringLiteral("eth0"), 100);
    m_nm->addDevice(wifiDevice, 2, QStringLiteral("wlan0"), 100, accessPoint, 54000);
    m_nm->addAccessPoint(accessPoint, "Home", 2437, 70, rsnPskCcmp);
    const std::unique_ptr<NetworkManagerWifiSource> source = newSource();
    readNow(*source); // learns which device is the Wi-Fi one
    source->startWatching();
    // The spy is created after startWatching, so it counts only the signals sent below.
    QSignalSpy path(source.get(), &WifiSource::pathChanged);

    auto stateChanged = [](const QString &device, uint state) {
        return QDBusMessage::createSignal(device, deviceInterface, QStringLiteral("StateChanged")) << state << 0u << 0u;
    };
    auto propertiesChanged = [](const QVariantMap &changed) {
        return QDBusMessage::createSignal(wifiDevice, QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("PropertiesChanged"))
            << wirelessInterface << changed << QStringList();
    };
    // One sender's signals arrive in order, so the spy sees exactly those
    // that count, in this order.
    QVERIFY(m_server.send(stateChanged(ethernetDevice, 30)));
    // The Wi-Fi device leaving state 100 gives the first false; the Ethernet device's signal just
    // before it is expected to be ignored.
    QVERIFY(m_server.send(stateChanged(wifiDevice, 30)));
    // A bitrate change alone is expected to raise nothing.
    QVERIFY(m_server.send(propertiesChanged({{"Bitrate", 6000u}})));
    // The access point cleared to "/" gives the second false.
    QVERIFY(m_server.send(propertiesChanged({{"ActiveAccessPoint", QVariant::fromValue(QDBusObjectPath("/"))}})));
    // The return to state 100 gives true.
    QVERIFY(m_server.send(stateChanged(wifiDevice, 100)));
    // QTRY waits because the signals travel over the bus before the source sees them.
    QTRY_COMPARE(path.count(), 3);
    QCOMPARE(path.at(0).at(0).toBool(), false);
    QCOMPARE(path.at(1).at(0).toBool(), false);
    QCOMPARE(path.at(2).at(0).toBool(), true);
}

void WifiNetworkManagerTest::monitorFollowsNetworkManager()
{
    writeProcNetWireless(" wlan0: 0000   54.  -48.  -256  0 0 0 0 0 0\n");
    // 1200000 kbit/s, 5955 MHz and sae | ccmp are expected as 1200 Mbit/s, channel 1 on 6 GHz and
    // WPA3.
    m_nm->addDevice(wifiDevice, 2, QStringLiteral("wlan0"), 100, accessPoint, 1200000);
    m_nm->addAccessPoint(accessPoint, "Home", 5955, 90, 0x400 | 0x8);
    WiFiMonitor monitor{newSource()};
    monitor.startMonitoring();
    // The first read from startMonitoring goes over the bus, so its result arrives only while the
    // event loop runs.
    QTRY_COMPARE(monitor.isConnected(), true);
    QCOMPARE(monitor.ssid(), std::optional<QString>(QStringLiteral("Home")));
    QCOMPARE(monitor.signalStrength(), -48);
    QCOMPARE(monitor.signalQuality(), QStringLiteral("Excellent"));
    QCOMPARE(monitor.linkSpeed(), 1200.0);
    QCOMPARE(monitor.channel(), 1);
    QCOMPARE(monitor.band(), QStringLiteral("6 GHz"));
    QCOMPARE(monitor.security(), QStringLiteral("WPA3"));

    // Leaving the network: NetworkManager clears the access point and says so.
    m_nm->objects[wifiDevice][wirelessInterface][QStringLiteral("ActiveAccessPoint")] = QVariant::fromValue(
        QDBusObjectPath("/"));
    // A change from state 100 to 30 raises pathChanged false on the source; the monitor's refresh
    // then reads the cleared access point and resets its fields.
    QVERIFY(m_server.send(QDBusMessage::createSignal(wifiDevice, deviceInterface, QStringLiteral("StateChanged"))
                          << 30u << 100u << 0u));
    QTRY_COMPARE(monitor.ssid(), std::nullopt);
    QCOMPARE(monitor.isConnected(), false);
    QCOMPARE(monitor.signalQuality(), QStringLiteral("N/A"));
    QCOMPARE(monitor.band(), QString());
}

void WifiNetworkManagerTest::monitorGoneBeforeTheAnswer()
{
    m_nm->addDevice(wifiDevice, 2, QStringLiteral("wlan0"), 100, accessPoint, 54000);
    m_nm->addAccessPoint(accessPoint, "Home", 2437, 70, rsnPskCcmp);
    // Replies are queued so the monitor can be destroyed while its first call, GetDevices, is
    // still outstanding.
    m_nm->holdReplies = true;
    auto monitor = std::make_unique<WiFiMonitor>(newSource());
    monitor->startMonitoring();
    // At this point only the first call of the read is outstanding.
    QTRY_COMPARE(m_nm->held.size(), 1);
    monitor.reset();
    // The answers now find neither the monitor nor its source, and the read
    // goes on to its end: devices, device, wireless device, access point.
    m_nm->holdReplies = false;
    // Sends the held GetDevices reply; with holdReplies off, the read's remaining calls are
    // answered at once.
    m_nm->release();
    QTRY_COMPARE(m_nm->answered, 4);
    // The bus delivers in order: once this is answered, so is the last call.
    QVERIFY(m_client.interface()->isServiceRegistered(nmService).value());
    // Runs the queued deliveries, so the read's remaining handlers execute before the test
    // returns.
    QCoreApplication::processEvents();
}

void WifiNetworkManagerTest::commandLineEscapesTheNetworkName()
{
    // Any access point nearby chooses its name: it must not draw a row of
    // its own or reach the terminal as escape codes.
    m_nm->addDevice(wifiDevice, 2, QStringLiteral("wlan0"), 100, accessPoint, 1200000);
    // The name embeds a newline, text that looks like a second Security row, and an escape
    // sequence.
    m_nm->addAccessPoint(accessPoint, "Cafe\nSecurity       None\x1b[2J", 2412, 90, 0);
    QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("home")));
    // runCli runs the tool with the temporary home and system root, and the tool finds the fake
    // through the bus addresses set in initTestCase.
    const testing::CliRun run = testing::runCli({"wifi"}, m_root->filePath("home").toUtf8(), m_root->path().toUtf8());
    QCOMPARE(run.exitCode, 0);
    // The newline and the escape byte are expected as the visible text \n and \x1b, which keeps
    // the whole name on the Network row.
    QVERIFY2(run.out.contains(QStringLiteral("Network        Cafe\\nSecurity       None\\x1b[2J\n")),
             qPrintable(run.out));
    // One Security comes from the escaped name and one from the real row; a third would mean the
    // name had drawn a row of its own.
    QCOMPARE(run.out.count(QStringLiteral("Security")), 2);
    QVERIFY(!run.out.contains(QChar(0x1b)));
}

void WifiNetworkManagerTest::commandLine()
{
    writeProcNetWireless(" wlan0: 0000   54.  -48.  -256  0 0 0 0 0 0\n");
    m_nm->addDevice(wifiDevice, 2, QStringLiteral("wlan0"), 100, accessPoint, 1200000);
    m_nm->addAccessPoint(accessPoint, "Home", 5955, 90, 0x400 | 0x8);
    QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("home")));
    const QByteArray home = m_root->filePath("home").toUtf8();
    const QByteArray systemRoot = m_root->path().toUtf8();
    // Appends the tool's standard output and passes only on exit code 0 with nothing on standard
    // error.
    auto runWifi = [&](const QList<QByteArray> &options, QString &output) {
        const testing::CliRun run = testing::runCli(QList<QByteArray>{"wifi"} + options, home, systemRoot);
        output += run.out;
        return run.exitCode == 0 && run.err.isEmpty();
    };

    QString json;
    QVERIFY(runWifi({"--json"}, json));
    const QJsonObject link = QJsonDocument::fromJson(json.toUtf8()).object();
    QCOMPARE(link.value("isConnected").toBool(), true);
    QCOMPARE(link.value("ssid").toString(), QStringLiteral("Home"));
    QCOMPARE(link.value("signalStrength").toInt(), -48);
    QCOMPARE(link.value("signalQuality").toString(), QStringLiteral("Excellent"));
    QCOMPARE(link.value("linkSpeed").toDouble(), 1200.0);
    QCOMPARE(link.value("channel").toInt(), 1);
    QCOMPARE(link.value("band").toString(), QStringLiteral("6 GHz"));
    QCOMPARE(link.value("security").toString(), QStringLiteral("WPA3"));

    QString table;
    QVERIFY(runWifi({}, table));
    // The table pads labels with spaces, and the rate is expected with a group separator, as in
    // 1,200.
    QVERIFY2(table.contains(QRegularExpression("Network +Home\n")), qPrintable(table));
    QVERIFY2(table.contains(QRegularExpression("Signal +-48 dBm \\(Excellent\\)\n")), qPrintable(table));
    QVERIFY2(table.contains(QRegularExpression("Transmit rate +1,200 Mbit/s\n")), qPrintable(table));
    QVERIFY2(table.contains(QRegularExpression("Channel +1 \\(6 GHz\\)\n")), qPrintable(table));
    QVERIFY2(table.contains(QRegularExpression("Security +WPA3\n")), qPrintable(table));

    // Without NetworkManager there is no Wi-Fi interface, which is an answer.
    m_server.unregisterService(nmService);
    json.clear();
    QVERIFY(runWifi({"--json"}, json));
    QCOMPARE(QJsonDocument::fromJson(json.toUtf8()).object().value("isConnected").toBool(), false);
    QVERIFY(QJsonDocument::fromJson(json.toUtf8()).object().value("ssid").isNull());
    table.clear();
    QVERIFY(runWifi({}, table));
    QCOMPARE(table, QStringLiteral("Wi-Fi: not connected\n"));
}

QTEST_GUILESS_MAIN(WifiNetworkManagerTest)
#include "tst_wifi_networkmanager.moc"
