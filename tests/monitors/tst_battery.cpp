/*
 * Checks how the battery monitor turns fixture power-supply files into figures and a health
 * rating. Each test writes files under the fixture's /sys/class/power_supply, builds an AppState
 * over the fixture services, and reads the monitor's getters; the data-driven tests compare them
 * field by field with a BatteryFigures. Later tests call refresh or fire the timer's timeout by
 * hand and count the changed signal with a QSignalSpy. The rating tests call rateBatteryHealth and
 * the raw-value conversions directly.
 */
#include "app/AppState.h"
#include "app/BatteryHealth.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"

#include <QSignalSpy>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;

namespace {

// Writes contents to an absolute system path under the fixture's system root.
bool writeSystemFile(const FixturePlatform &fixture, const QByteArray &path, const QByteArray &contents)
{
    // The path is appended to the system root, so it must start with a slash.
    return testing::writeFile(fixture.systemRoot() + path, contents);
}

// Files under /sys/class/power_supply, by "SUPPLY/attribute".
using Supplies = QMap<QByteArray, QByteArray>;

// The defaults are the figures expected when no system battery is found, so the desktop rows use
// BatteryFigures{}.
struct BatteryFigures
{
    int level = -1;
    bool charging = false;
    int cycles = 0;
    int maxCycles = 1000;
    int designCapacity = 0;
    int currentMaxCapacity = 0;
    double healthPercent = 100.0;
    BatteryHealthRating rating = BatteryHealthRating::excellent;
};

BatteryFigures figuresOf(const AppState &state)
{
    // The eight getters are read in field order, matching the struct's aggregate initialisation.
    return {state.monitors()->battery()->level(),          state.monitors()->battery()->isCharging(),
            state.monitors()->battery()->cycleCount(),     state.monitors()->battery()->maxCycles(),
            state.monitors()->battery()->designCapacity(), state.monitors()->battery()->currentMaxCapacity(),
            state.monitors()->battery()->healthPercent(),  state.monitors()->battery()->healthRating()};
}

bool writeSupplies(const FixturePlatform &fixture, const Supplies &supplies)
{
    for (auto it = supplies.cbegin(); it != supplies.cend(); ++it) {
        // Each value gets a trailing newline, as sysfs files have; the loop stops at the first
        // write that fails.
        if (!writeSystemFile(fixture, "/sys/class/power_supply/" + it.key(), it.value() + '\n'))
            return false;
    }
    return true;
}

// A laptop battery reporting charge in µAh, as most do.
const Supplies laptop{
    {"AC/type", "Mains"},
    {"AC/online", "1"},
    {"BAT0/type", "Battery"},
    {"BAT0/capacity", "90"},
    {"BAT0/status", "Charging"},
    {"BAT0/cycle_count", "200"},
    {"BAT0/charge_full_design", "5000000"},
    {"BAT0/charge_full", "4600000"},
};

} // namespace

// Needed for addColumn<BatteryFigures> and QFETCH to carry the struct.
Q_DECLARE_METATYPE(BatteryFigures)

class BatteryTest : public QObject
{
    Q_OBJECT
private slots:
    void rating_data();
    void rating();
    void ratingRawValues();
    void figuresFromSupplies_data();
    void figuresFromSupplies();
    void startUpReadsAndSchedules();
    void notifiesOnlyWhatChanged();
    void batteryGoneKeepsTheHealth();
    void desktopNeverNotifies();
    void fifoInPlaceOfAFileIsNotRead();
};

// The rows pin the edges of both scales: health of at least 90, 80 and 70 percent gives excellent,
// good and fair, and a cycle ratio reaching 0.3, 0.6 and 0.8 drops to good, fair and poor. The
// worse of the two wins, so 100 % at 0.6 is fair, and health above 100 % still rates excellent.
void BatteryTest::rating_data()
{
    QTest::addColumn<double>("health");
    QTest::addColumn<double>("cycleRatio");
    QTest::addColumn<BatteryHealthRating>("rating");
    QTest::newRow("92 %, 0.2") << 92.0 << 0.2 << BatteryHealthRating::excellent;
    QTest::newRow("92 %, exactly 0.3") << 92.0 << 300.0 / 1000 << BatteryHealthRating::good;
    QTest::newRow("exactly 90 %, 0.29") << 90.0 << 0.29 << BatteryHealthRating::excellent;
    QTest::newRow("89.9 %, 0.1") << 89.9 << 0.1 << BatteryHealthRating::good;
    QTest::newRow("exactly 80 %, 0.59") << 80.0 << 0.59 << BatteryHealthRating::good;
    QTest::newRow("100 %, exactly 0.6") << 100.0 << 600.0 / 1000 << BatteryHealthRating::fair;
    QTest::newRow("79.9 %, 0") << 79.9 << 0.0 << BatteryHealthRating::fair;
    QTest::newRow("exactly 70 %, 0.79") << 70.0 << 0.79 << BatteryHealthRating::fair;
    QTest::newRow("69.9 %, 0") << 69.9 << 0.0 << BatteryHealthRating::poor;
    QTest::newRow("100 %, exactly 0.8") << 100.0 << 800.0 / 1000 << BatteryHealthRating::poor;
    QTest::newRow("95 %, 0.9") << 95.0 << 0.9 << BatteryHealthRating::poor;
    QTest::newRow("above 100 %, new") << 104.0 << 0.0 << BatteryHealthRating::excellent;
}

void BatteryTest::rating()
{
    QFETCH(double, health);
    QFETCH(double, cycleRatio);
    QFETCH(BatteryHealthRating, rating);
    QCOMPARE(rateBatteryHealth(health, cycleRatio), rating);
}

void BatteryTest::ratingRawValues()
{
    // Raw strings are title case and convert both ways.
    const QList<std::pair<BatteryHealthRating, QString>> expected{{BatteryHealthRating::excellent, "Excellent"},
                                                                  {BatteryHealthRating::good, "Good"},
                                                                  {BatteryHealthRating::fair, "Fair"},
                                                                  {BatteryHealthRating::poor, "Poor"}};
    for (const auto &[rating, raw] : expected) {
        QCOMPARE(rawValue(rating), raw);
        QCOMPARE(batteryHealthRatingFromRaw(raw), rating);
    }
    // Parsing is exact: another case, a trailing blank, an empty string or an unknown word yields
    // no rating.
    for (const char *other : {"excellent", "Excellent ", "", "Bad"})
        QVERIFY(!batteryHealthRatingFromRaw(QString::fromLatin1(other)));
}

void BatteryTest::figuresFromSupplies_data()
{
    QTest::addColumn<Supplies>("supplies");
    QTest::addColumn<BatteryFigures>("figures");

    // Charge files are in µAh and shown in mAh: 5000000 becomes 5000 and 4600000 becomes 4600, so
    // health is 4600 / 5000 = 92 %; 200 of 1000 cycles is a ratio of 0.2, which keeps it
    // excellent.
    QTest::newRow("laptop, charge in µAh")
        << laptop << BatteryFigures{90, true, 200, 1000, 5000, 4600, 92.0, BatteryHealthRating::excellent};
    // Energy in µWh becomes mAh through the design voltage: 57000000 µWh / 11.4 V gives 5000 mAh,
    // and 51300000 gives 4500, so health is 90 %, excellent alone, but 300 cycles reach the 0.3
    // ratio and make it good.
    QTest::newRow("laptop, energy in µWh")
        << Supplies{{"BAT1/type", "Battery"},         {"BAT1/scope", "System"},
                    {"BAT1/capacity", "55"},          {"BAT1/status", "Discharging"},
                    {"BAT1/cycle_count", "300"},      {"BAT1/energy_full_design", "57000000"},
                    {"BAT1/energy_full", "51300000"}, {"BAT1/voltage_min_design", "11400000"}}
        << BatteryFigures{55, false, 300, 1000, 5000, 4500, 90.0, BatteryHealthRating::good};
    QTest::newRow("desktop, mains only") << Supplies{{"AC/type", "Mains"}, {"AC/online", "1"}} << BatteryFigures{};
    QTest::newRow("desktop, no power supplies") << Supplies{} << BatteryFigures{};
    // A supply with scope Device is not the machine's battery, so it is ignored and the figures
    // stay at their defaults.
    QTest::newRow("only a mouse's battery") << Supplies{{"hid-mouse-battery/type", "Battery"},
                                                        {"hid-mouse-battery/scope", "Device"},
                                                        {"hid-mouse-battery/capacity", "40"},
                                                        {"hid-mouse-battery/status", "Charging"}}
                                            << BatteryFigures{};
    // The mouse entry is skipped and the supply without a scope is taken: 3000 / 4000 gives 75 %
    // (fair), but 950 of 1000 cycles is a ratio of 0.95, so the rating is poor.
    QTest::newRow("a mouse's battery listed first")
        << Supplies{{"hid-mouse-battery/type", "Battery"},
                    {"hid-mouse-battery/scope", "Device"},
                    {"hid-mouse-battery/capacity", "40"},
                    {"macsmc-battery/type", "Battery"},
                    {"macsmc-battery/capacity", "77"},
                    {"macsmc-battery/cycle_count", "950"},
                    {"macsmc-battery/charge_full_design", "4000000"},
                    {"macsmc-battery/charge_full", "3000000"}}
        << BatteryFigures{77, false, 950, 1000, 4000, 3000, 75.0, BatteryHealthRating::poor};
    // A battery is present, so the level is 0 rather than -1; every unparsable, negative or
    // overflowing number reads as 0, and with no design capacity health stays at 100 %.
    QTest::newRow("garbage in every file")
        << Supplies{{"BAT0/type", "Battery"},           {"BAT0/capacity", "full"},
                    {"BAT0/status", "\x01\xff"},        {"BAT0/cycle_count", "-3"},
                    {"BAT0/charge_full_design", "5e6"}, {"BAT0/charge_full", "99999999999999999999999"}}
        << BatteryFigures{0, false, 0, 1000, 0, 0, 100.0, BatteryHealthRating::excellent};
    QTest::newRow("files missing") << Supplies{{"BAT0/type", "Battery"}}
                                   << BatteryFigures{0, false, 0, 1000, 0, 0, 100.0, BatteryHealthRating::excellent};
    // With a design capacity of 0 no percentage is computed and health keeps 100 %, yet the
    // current capacity is still reported and 900 cycles alone rate it poor.
    QTest::newRow("design capacity 0 keeps the health")
        << Supplies{{"BAT0/type", "Battery"},
                    {"BAT0/capacity", "12"},
                    {"BAT0/cycle_count", "900"},
                    {"BAT0/charge_full_design", "0"},
                    {"BAT0/charge_full", "4000000"}}
        << BatteryFigures{12, false, 900, 1000, 0, 4000, 100.0, BatteryHealthRating::poor};
    // Without voltage_min_design the energy figures cannot become mAh, so both capacities stay 0
    // and health stays 100 %.
    QTest::newRow("energy without design voltage")
        << Supplies{{"BAT0/type", "Battery"},
                    {"BAT0/capacity", "100"},
                    {"BAT0/status", "Full"},
                    {"BAT0/energy_full_design", "57000000"},
                    {"BAT0/energy_full", "51300000"}}
        << BatteryFigures{100, false, 0, 1000, 0, 0, 100.0, BatteryHealthRating::excellent};
    // 4200 / 4000 gives 105 %, reported as is rather than capped at 100.
    QTest::newRow("worn, not capped") << Supplies{{"BAT0/type", "Battery"},
                                                  {"BAT0/capacity", "3"},
                                                  {"BAT0/charge_full_design", "4000000"},
                                                  {"BAT0/charge_full", "4200000"}}
                                      << BatteryFigures{3,    false, 0,     1000,
                                                        4000, 4200,  105.0, BatteryHealthRating::excellent};
}

void BatteryTest::figuresFromSupplies()
{
    QFETCH(Supplies, supplies);
    QFETCH(BatteryFigures, figures);

    FixturePlatform fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(writeSupplies(fixture, supplies));
    AppState state(fixture.services());
    const BatteryFigures read = figuresOf(state);
    QCOMPARE(read.level, figures.level);
    QCOMPARE(read.charging, figures.charging);
    QCOMPARE(read.cycles, figures.cycles);
    QCOMPARE(read.maxCycles, figures.maxCycles);
    QCOMPARE(read.designCapacity, figures.designCapacity);
    QCOMPARE(read.currentMaxCapacity, figures.currentMaxCapacity);
    QCOMPARE(read.healthPercent, figures.healthPercent);
    QCOMPARE(read.rating, figures.rating);
}

// The constructor reads the supplies at once and starts a 5000 ms timer; the test fires the
// timeout by hand instead of waiting.
void BatteryTest::startUpReadsAndSchedules()
{
    FixturePlatform fixture;
    QVERIFY(writeSupplies(fixture, laptop));
    AppState state(fixture.services());
    QCOMPARE(state.monitors()->battery()->level(), 90);
    QVERIFY(state.monitors()->battery()->timer() && state.monitors()->battery()->timer()->isActive());
    QCOMPARE(state.monitors()->battery()->timer()->interval(), 5000);

    // Each tick re-reads.
    QVERIFY(writeSupplies(fixture, {{"BAT0/capacity", "89"}}));
    // Invoking the signal by name runs its connected slots, standing in for one tick; the
    // writeSupplies call before it rewrote only the capacity file and left the rest of BAT0 in
    // place.
    QVERIFY(QMetaObject::invokeMethod(state.monitors()->battery()->timer(), "timeout"));
    QCOMPARE(state.monitors()->battery()->level(), 89);
}

void BatteryTest::notifiesOnlyWhatChanged()
{
    FixturePlatform fixture;
    QVERIFY(writeSupplies(fixture, laptop));
    AppState state(fixture.services());
    QSignalSpy changed(state.monitors()->battery(), &BatteryState::changed);
    // The whole reading is kept, so the later comparison proves that only the level, cycle count
    // and rating changed.
    const BatteryReading before = state.monitors()->battery()->reading();

    // Rereading unchanged files gives an equal reading, and no signal.
    state.monitors()->battery()->refresh();
    QCOMPARE(changed.count(), 0);

    // 300 cycles: the rating drops to good, the health stays.
    QVERIFY(writeSupplies(fixture, {{"BAT0/capacity", "91"}, {"BAT0/cycle_count", "300"}}));
    state.monitors()->battery()->refresh();
    // Three fields changed, yet one refresh emits a single changed signal.
    QCOMPARE(changed.count(), 1);
    BatteryReading expected = before;
    expected.level = 91;
    expected.cycleCount = 300;
    expected.healthRating = BatteryHealthRating::good;
    QVERIFY(state.monitors()->battery()->reading() == expected);
}

void BatteryTest::batteryGoneKeepsTheHealth()
{
    FixturePlatform fixture;
    QVERIFY(writeSupplies(fixture, laptop));
    AppState state(fixture.services());
    // AC stays online; only the battery folder goes.
    testing::removeTree(fixture.systemRoot() + "/sys/class/power_supply/BAT0");

    QSignalSpy changed(state.monitors()->battery(), &BatteryState::changed);
    state.monitors()->battery()->refresh();
    // Only the level resets, to -1; the charging flag, health and design capacity keep the values
    // read before.
    QCOMPARE(state.monitors()->battery()->level(), -1);
    QCOMPARE(state.monitors()->battery()->isCharging(), true);
    QCOMPARE(state.monitors()->battery()->healthPercent(), 92.0);
    QCOMPARE(state.monitors()->battery()->designCapacity(), 5000);
    // Only the level went.
    QCOMPARE(changed.count(), 1);
}

// A mains-only machine stays at level -1 through three timer ticks and never emits changed.
void BatteryTest::desktopNeverNotifies()
{
    FixturePlatform fixture;
    QVERIFY(writeSupplies(fixture, {{"AC/type", "Mains"}}));
    AppState state(fixture.services());
    QSignalSpy changed(state.monitors()->battery(), &BatteryState::changed);
    for (int tick = 0; tick < 3; ++tick)
        QVERIFY(QMetaObject::invokeMethod(state.monitors()->battery()->timer(), "timeout"));
    QCOMPARE(state.monitors()->battery()->level(), -1);
    QCOMPARE(changed.count(), 0);
}

void BatteryTest::fifoInPlaceOfAFileIsNotRead()
{
    FixturePlatform fixture;
    QVERIFY(writeSupplies(fixture, laptop));
    // A FIFO with no writer takes the place of the capacity file.
    QCOMPARE(::unlink(fixture.systemRoot() + "/sys/class/power_supply/BAT0/capacity"), 0);
    QCOMPARE(::mkfifo(fixture.systemRoot() + "/sys/class/power_supply/BAT0/capacity", 0600), 0);
    AppState state(fixture.services()); // would block forever on a blocking open
    // The capacity reads as 0, like a missing file, and the other BAT0 files are still read.
    QCOMPARE(state.monitors()->battery()->level(), 0);
    QCOMPARE(state.monitors()->battery()->designCapacity(), 5000);
}

QTEST_GUILESS_MAIN(BatteryTest)
#include "tst_battery.moc"
