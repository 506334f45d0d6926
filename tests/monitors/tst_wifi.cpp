/*
 * Tests WiFiMonitor against a fake WifiSource that returns whatever reading the test sets. Each
 * test builds a Fixture, which hands the fake to the monitor and runs refresh() to completion. It
 * then checks the monitor's properties, its change signals and the texts it derives for signal
 * quality, band and security. The fake can also suspend its reads so that two refreshes overlap
 * and finish out of order. It can raise pathChanged to exercise what startMonitoring connects to
 * the timer and to path changes.
 */
#include "monitors/WiFiMonitor.h"

#include <QSignalSpy>
#include <QtTest>

using namespace nuvrel;

// Hands out the reading it is given; can hold reads back until released, to
// make refreshes overlap.
class FakeWifiSource : public WifiSource
{
    Q_OBJECT

public:
    WifiReading next;
    // When set, each read takes its reading, then suspends and waits in pending until
    // releaseNewest resumes it.
    bool holdReads = false;
    // Counts read() calls, held ones included; tests use it to see that startMonitoring, a timer
    // tick and a path change each cause one refresh.
    int reads = 0;
    // Set by startWatching, so tests can check that the monitor asked the source to watch for path
    // changes.
    bool watching = false;
    // The held reads, oldest first.
    QList<std::coroutine_handle<>> pending;

    QCoro::Task<WifiReading> read() override
    {
        ++reads;
        // The copy is taken before suspending, so a test can set next for a second refresh while
        // the first is held, and each read returns the value current when it started.
        const WifiReading reading = next;
        if (holdReads)
            co_await Hold{this};
        co_return reading;
    }
    void startWatching() override { watching = true; }
    // Resumes the most recently held read, which runs it on to co_return; pending must not be
    // empty, since takeLast needs an element.
    void releaseNewest() { pending.takeLast().resume(); }
    void changePath(bool satisfied) { emit pathChanged(satisfied); }

private:
    // Awaiter that always suspends (await_ready is false) and parks the coroutine handle in the
    // source's pending list; resuming the handle continues read() past the co_await with no value.
    struct Hold
    {
        FakeWifiSource *source;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> read) { source->pending.append(read); }
        void await_resume() const {}
    };
};

namespace {

// Builds a reading for an interface joined to "Home"; the defaults give -55 dBm, channel 36 on the
// 5 GHz band, WPA2 Personal and 433.3 Mbit/s.
WifiReading connected(int rssi = -55, std::optional<WifiChannel> channel = WifiChannel{36, WifiBandCode::band5GHz},
                      int security = WifiSecurityCode::wpa2Personal)
{
    WifiReading reading;
    reading.hasInterface = true;
    reading.ssid = QStringLiteral("Home");
    reading.rssi = rssi;
    reading.transmitRate = 433.3;
    reading.channel = channel;
    reading.security = security;
    return reading;
}

// An interface with no network name, the case in which the monitor is expected to reset its signal
// fields.
WifiReading nameWithheld()
{
    WifiReading reading;
    reading.hasInterface = true;
    return reading;
}

// source is declared before monitor, so it exists when monitor is built; the monitor then owns it
// through the unique_ptr, and source stays a borrowed pointer the test uses to drive it.
struct Fixture
{
    FakeWifiSource *source = new FakeWifiSource;
    WiFiMonitor monitor{std::unique_ptr<WifiSource>(source)};

    // Sets the next reading and runs refresh() to completion with QCoro::waitFor, so checks made
    // right after see the updated properties.
    void show(const WifiReading &reading)
    {
        source->next = reading;
        QCoro::waitFor(monitor.refresh());
    }
};

// Signatures in the text form QSignalSpy takes once prefixed with QSIGNAL_CODE; the order matters,
// since notifiesOnlyOnChange indexes the spies by position (2 is strength, 3 is quality).
const char *const changeSignals[] = {"isConnectedChanged()",   "ssidChanged()",      "signalStrengthChanged()",
                                     "signalQualityChanged()", "linkSpeedChanged()", "channelChanged()",
                                     "bandChanged()",          "securityChanged()"};

} // namespace

class WifiTest : public QObject
{
    Q_OBJECT

private slots:
    void initialValues();
    void signalQuality_data();
    void signalQuality();
    void securityText_data();
    void securityText();
    void band_data();
    void band();
    void notifiesOnlyOnChange();
    void noChannelKeepsChannelAndBand();
    void losingTheNameResetsTheSignalFields();
    void noInterfaceClearsOnlyConnectionAndName();
    void startMonitoring();
    void overlappingRefreshesKeepTheLatestReading();
};

void WifiTest::initialValues()
{
    Fixture f;
    const WiFiMonitor &m = f.monitor;
    QCOMPARE(m.isConnected(), false);
    QCOMPARE(m.ssid(), std::nullopt);
    // With no network name, the ssid property is expected to be an invalid QVariant, not an empty
    // string.
    QVERIFY(!m.property("ssid").isValid());
    QCOMPARE(m.signalStrength(), 0);
    QCOMPARE(m.signalQuality(), QStringLiteral("N/A"));
    QCOMPARE(m.linkSpeed(), 0.0);
    QCOMPARE(m.channel(), 0);
    QCOMPARE(m.band(), QString());
    QCOMPARE(m.security(), QString());
    QVERIFY(!m.property("downloadSpeed").isValid());
    QCOMPARE(m.property("isTestingSpeed").toBool(), false);
    // No timer exists and no read has happened until startMonitoring is called; constructing the
    // monitor alone reads nothing.
    QCOMPARE(m.timer(), nullptr);
    QCOMPARE(f.source->reads, 0);
}

void WifiTest::signalQuality_data()
{
    QTest::addColumn<int>("rssi");
    QTest::addColumn<QString>("quality");
    // Rows sit on both sides of each boundary: 0 down to -50 is Excellent, down to -60 Good, down
    // to -70 Fair, and below that Poor; a positive value, 1, is also expected as Poor.
    QTest::newRow("0") << 0 << "Excellent";
    QTest::newRow("-50") << -50 << "Excellent";
    QTest::newRow("-51") << -51 << "Good";
    QTest::newRow("-60") << -60 << "Good";
    QTest::newRow("-61") << -61 << "Fair";
    QTest::newRow("-70") << -70 << "Fair";
    QTest::newRow("-71") << -71 << "Poor";
    QTest::newRow("-100") << -100 << "Poor";
    QTest::newRow("positive") << 1 << "Poor";
}

void WifiTest::signalQuality()
{
    QFETCH(int, rssi);
    QFETCH(QString, quality);
    Fixture f;
    f.show(connected(rssi));
    QCOMPARE(f.monitor.signalStrength(), rssi);
    QCOMPARE(f.monitor.signalQuality(), quality);
}

void WifiTest::securityText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const QStringList texts = {"Open",
                               "WEP",
                               "WPA",
                               "WPA Mixed",
                               "WPA2",
                               "Secured",
                               "Dynamic WEP",
                               "WPA Enterprise",
                               "Secured",
                               "WPA2 Enterprise",
                               "Secured",
                               "WPA3",
                               "WPA3 Enterprise",
                               "WPA3 Transition"};
    // Codes from 0 upward map to the table by index, so code 4 expects "WPA2"; codes past the
    // table, such as 9999, fall back to "Secured".
    for (int code = 0; code < texts.size(); ++code)
        QTest::addRow("%d", code) << code << texts.at(code);
    QTest::newRow("owe") << WifiSecurityCode::owe << "Secured";
    QTest::newRow("owe transition") << WifiSecurityCode::oweTransition << "Secured";
    QTest::newRow("unknown") << WifiSecurityCode::unknown << "Secured";
    QTest::newRow("beyond the table") << 9999 << "Secured";
}

void WifiTest::securityText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    Fixture f;
    f.show(connected(-55, WifiChannel{6, WifiBandCode::band2GHz}, code));
    QCOMPARE(f.monitor.security(), text);
}

void WifiTest::band_data()
{
    QTest::addColumn<int>("bandCode");
    QTest::addColumn<QString>("text");
    // Band codes 1 to 3 name a band; 0 and 4 are expected to give empty text, while the channel
    // number is still taken.
    QTest::newRow("unknown 0") << 0 << "";
    QTest::newRow("2 GHz") << 1 << "2.4 GHz";
    QTest::newRow("5 GHz") << 2 << "5 GHz";
    QTest::newRow("6 GHz") << 3 << "6 GHz";
    QTest::newRow("other") << 4 << "";
}

void WifiTest::band()
{
    QFETCH(int, bandCode);
    QFETCH(QString, text);
    Fixture f;
    f.show(connected(-55, WifiChannel{149, bandCode}));
    QCOMPARE(f.monitor.channel(), 149);
    QCOMPARE(f.monitor.band(), text);
}

void WifiTest::notifiesOnlyOnChange()
{
    Fixture f;
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (const char *signal : changeSignals)
        spies.append(std::make_shared<QSignalSpy>(&f.monitor, QByteArray(QByteArray::number(QSIGNAL_CODE) + signal)));

    f.show(connected());
    // The second identical reading must emit nothing, so every spy should stay at the one emission
    // from the first.
    f.show(connected());
    for (qsizetype i = 0; i < spies.size(); ++i)
        QVERIFY2(spies.at(i)->count() == 1, changeSignals[i]);
    QCOMPARE(f.monitor.isConnected(), true);
    QCOMPARE(f.monitor.property("ssid").toString(), QStringLiteral("Home"));
    QCOMPARE(f.monitor.linkSpeed(), 433.3);
    QCOMPARE(f.monitor.channel(), 36);
    QCOMPARE(f.monitor.band(), QStringLiteral("5 GHz"));
    QCOMPARE(f.monitor.security(), QStringLiteral("WPA2"));

    // A new strength in the same rating changes the strength only.
    f.show(connected(-57));
    // -57 dBm is still in the Good range like -55, so signalStrengthChanged fires again but
    // signalQualityChanged does not.
    QCOMPARE(spies.at(2)->count(), 2);
    QCOMPARE(spies.at(3)->count(), 1);
}

void WifiTest::noChannelKeepsChannelAndBand()
{
    Fixture f;
    f.show(connected(-55, WifiChannel{36, WifiBandCode::band5GHz}));
    // A reading with no channel: the channel and band from the previous reading are expected to
    // stay, while strength, rate and security update; -65 rates Fair.
    WifiReading reading = connected(-65, std::nullopt, WifiSecurityCode::wpa3Personal);
    reading.transmitRate = 54;
    f.show(reading);
    QCOMPARE(f.monitor.channel(), 36);
    QCOMPARE(f.monitor.band(), QStringLiteral("5 GHz"));
    QCOMPARE(f.monitor.signalStrength(), -65);
    QCOMPARE(f.monitor.signalQuality(), QStringLiteral("Fair"));
    QCOMPARE(f.monitor.linkSpeed(), 54.0);
    QCOMPARE(f.monitor.security(), QStringLiteral("WPA3"));
}

void WifiTest::losingTheNameResetsTheSignalFields()
{
    Fixture f;
    f.show(connected());
    // A present interface with no name is treated as disconnected, and every field goes back to
    // its initial value.
    f.show(nameWithheld());
    QCOMPARE(f.monitor.isConnected(), false);
    QCOMPARE(f.monitor.ssid(), std::nullopt);
    QCOMPARE(f.monitor.signalStrength(), 0);
    QCOMPARE(f.monitor.signalQuality(), QStringLiteral("N/A"));
    QCOMPARE(f.monitor.linkSpeed(), 0.0);
    QCOMPARE(f.monitor.channel(), 0);
    QCOMPARE(f.monitor.band(), QString());
    QCOMPARE(f.monitor.security(), QString());
}

void WifiTest::noInterfaceClearsOnlyConnectionAndName()
{
    Fixture f;
    f.show(connected());
    // A default reading has no interface; only isConnected and ssid clear, and the last signal,
    // rate, channel, band and security values remain.
    f.show(WifiReading{});
    QCOMPARE(f.monitor.isConnected(), false);
    QCOMPARE(f.monitor.ssid(), std::nullopt);
    QCOMPARE(f.monitor.signalStrength(), -55);
    QCOMPARE(f.monitor.signalQuality(), QStringLiteral("Good"));
    QCOMPARE(f.monitor.linkSpeed(), 433.3);
    QCOMPARE(f.monitor.channel(), 36);
    QCOMPARE(f.monitor.band(), QStringLiteral("5 GHz"));
    QCOMPARE(f.monitor.security(), QStringLiteral("WPA2"));
}

void WifiTest::startMonitoring()
{
    Fixture f;
    f.source->next = connected();
    // startMonitoring is expected to read once before returning, start watching the source and
    // create a repeating 5000 ms timer.
    f.monitor.startMonitoring();
    QCOMPARE(f.source->reads, 1);
    QCOMPARE(f.monitor.isConnected(), true);
    QVERIFY(f.source->watching);
    QTimer *timer = f.monitor.timer();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 5000);
    QVERIFY(timer->isActive());
    QVERIFY(!timer->isSingleShot());

    // A tick refreshes.
    f.source->next = nameWithheld();
    // Emits the timer's timeout signal directly instead of waiting five seconds for a tick.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(f.source->reads, 2);
    QCOMPARE(f.monitor.isConnected(), false);

    // A path change sets the connection from the path first; the refresh that
    // follows sets it from the network name.
    f.source->next = connected();
    QList<bool> seen;
    connect(&f.monitor, &WiFiMonitor::isConnectedChanged, this, [&] { seen.append(f.monitor.isConnected()); });
    // Path true sets isConnected to true; the refresh then reads "Home", which keeps it true, so
    // only one change is recorded.
    f.source->changePath(true);
    QCOMPARE(f.source->reads, 3);
    QCOMPARE(seen, QList<bool>({true}));
    // Path false flips isConnected to false, and the refresh of a named network that follows sets
    // it back, giving true, false, true.
    f.source->changePath(false);
    QCOMPARE(f.source->reads, 4);
    QCOMPARE(seen, QList<bool>({true, false, true}));
}

void WifiTest::overlappingRefreshesKeepTheLatestReading()
{
    Fixture f;
    f.source->holdReads = true;
    f.source->next = connected(-55);
    // Both refreshes start without waiting; each read is held with its own reading, -55 and then
    // -75.
    f.monitor.refresh();
    f.source->next = connected(-75);
    f.monitor.refresh();
    // Answers arrive newest first.
    while (!f.source->pending.isEmpty())
        f.source->releaseNewest();
    // The older refresh finishes last, yet the monitor keeps -75 from the later one, which rates
    // Poor.
    QCOMPARE(f.monitor.signalStrength(), -75);
    QCOMPARE(f.monitor.signalQuality(), QStringLiteral("Poor"));
}

QTEST_GUILESS_MAIN(WifiTest)
#include "tst_wifi.moc"
