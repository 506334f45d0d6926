/*
 * Tests NotificationMonitor's background checks over a fixture platform with a settable clock, a
 * notifier that records each post, fixture files under the home and system root, and a volume
 * query the test answers. Harness starts a monitor as the app does, writes every switch off and
 * clears the start-up post, so a test turns on only the switch it is about. Its run maps each
 * Check to the monitor call that performs it, and meetEveryCondition pushes every figure past its
 * limit. Throttle windows are measured on the fixture clock; the final test uses real inotify
 * events and real time.
 */
#include "app/model/PreferenceKeys.h"
#include "monitors/NotificationMonitor.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"
#include "support/ScanFixture.h"

#include <QtConcurrent>
#include <QtTest>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

using namespace nuvrel;
using namespace std::chrono_literals;

namespace {

// One GiB, 2^30 bytes. Limits are multiples of it, while message bodies show decimal gigabytes: 10
// GiB - 1 = 10737418239 bytes reads "10.74 GB" and 5 GiB + 1 = 5368709121 reads "5.37 GB".
constexpr qint64 GiB = qint64(1) << 30;

// A plain enum, so a value passes through an int test column and comes back with Check(check).
enum Check { memory, freeSpace, trashSize, deviceBattery, smartCare, driveConnected, driveFull, trashedApp };

// The switch that guards each check.
QString switchOf(Check check)
{
    // The drive-full check is guarded by cleanExternalDrives; the final empty return only covers a
    // value outside the enum.
    switch (check) {
    case memory:
        return PreferenceKeys::lowFreeRAM;
    case freeSpace:
        return PreferenceKeys::freeSpaceWarn;
    case trashSize:
        return PreferenceKeys::trashSizeWarn;
    case deviceBattery:
        return PreferenceKeys::deviceBatteryLow;
    case smartCare:
        return PreferenceKeys::remindSmartCare;
    case driveConnected:
        return PreferenceKeys::driveConnected;
    case driveFull:
        return PreferenceKeys::cleanExternalDrives;
    case trashedApp:
        return PreferenceKeys::offerUninstall;
    }
    return {};
}

bool setModified(const QByteArray &path, const QDateTime &time)
{
    // Access and modification times are both set; the milliseconds split into seconds and
    // nanoseconds, so 1500 ms gives {1, 500000000}, and AT_SYMLINK_NOFOLLOW changes a link's own
    // time rather than its target's.
    const qint64 ms = time.toMSecsSinceEpoch();
    const timespec times[2] = {{ms / 1000, (ms % 1000) * 1'000'000}, {ms / 1000, (ms % 1000) * 1'000'000}};
    return ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// A monitor over a fixture home, system root and settings, started as the
// app starts it, with volume figures the test chooses. The clock stands a
// day after the real time, so that only the modification times the test
// sets (never the real status-change times) make a Trash entry recent.
// Writes every notification switch off, so that a test turns on just the
// ones it is about (an unwritten switch acts as its screen default, mostly on).
void writeSwitchesOff(PreferencesStore &settings)
{
    // hungApps is written off too, though no Check in this file runs its check.
    for (const PreferenceKeys::BoolKey &key :
         {PreferenceKeys::remindSmartCare, PreferenceKeys::trashSizeWarn, PreferenceKeys::deviceBatteryLow,
          PreferenceKeys::lowFreeRAM, PreferenceKeys::freeSpaceWarn, PreferenceKeys::driveConnected,
          PreferenceKeys::cleanExternalDrives, PreferenceKeys::offerUninstall, PreferenceKeys::hungApps})
        settings.setBool(key, false);
}

// Member order matters: platform is built first because performance and monitor take its services.
// The volume defaults are {total, free} figures that trip no check: 400 of 500 GiB free on the
// home, 500 of 1000 units free on a drive.
struct Harness
{
    FixturePlatform platform;
    std::optional<VolumeSpace> home = VolumeSpace{500 * GiB, 400 * GiB};
    std::optional<VolumeSpace> drive = VolumeSpace{1000, 500};
    PerformanceMonitor performance{platform.services()};
    NotificationMonitor monitor{platform.services()};

    enum class Switches { off, unwritten };
    // Switches and the clock are set before startMonitoring, which already runs the Smart Care
    // check.
    explicit Harness(Switches switches = Switches::off)
    {
        if (switches == Switches::off)
            writeSwitchesOff(platform.preferences());
        platform.clock().setNow(QDateTime::currentDateTime().addDays(1));
        // The lambda reads home and drive at call time, so a test may change them after
        // construction; it captures this, so a Harness must stay where it was built. Only the home
        // path gets home; every other path, a mounted drive included, gets drive.
        monitor.setVolumeQuery([this](const QByteArray &path) { return path == platform.home() ? home : drive; });
        // A day's delay keeps the medium timer from firing during a test; tests call the checks
        // themselves.
        monitor.setFirstMediumCheckDelay(24h);
        testing::makeFolder(platform.services().locations.dataHome + "/Trash/files");
        monitor.startMonitoring(&performance);
        // A fresh installation is reminded of Smart Care at the start; each
        // test begins after that.
        platform.notifier().clear();
    }

    PreferencesStore &settings() { return platform.preferences(); }
    QByteArray trashFiles() const { return platform.services().locations.dataHome + "/Trash/files"; }
    QByteArray supply(const QByteArray &name) const
    {
        return platform.systemRoot() + "/sys/class/power_supply/" + name;
    }

    // Capacity is written as given, so a test can pass text that is no number; without a model no
    // model_name file is written and the fallback name is used.
    void addDevice(const QByteArray &name, const QByteArray &capacity, const QByteArray &model = {})
    {
        QVERIFY(testing::writeFile(supply(name) + "/type", "Battery\n"));
        QVERIFY(testing::writeFile(supply(name) + "/scope", "Device\n"));
        QVERIFY(testing::writeFile(supply(name) + "/capacity", capacity + "\n"));
        if (!model.isEmpty())
            QVERIFY(testing::writeFile(supply(name) + "/model_name", model + "\n"));
    }
    // MemTotal is 16 GiB in kB and the other counters are zero, so the free figure alone sets the
    // pressure: 0 gives High, and 4194304 (a quarter) is 75 % used and Medium. update makes the
    // performance monitor reread the file, since the notification monitor takes its pressure from
    // it.
    void setMemoryPressure(qint64 freeKiB)
    {
        QVERIFY(testing::writeFile(platform.systemRoot() + "/proc/meminfo",
                                   "MemTotal: 16777216 kB\nMemFree: " + QByteArray::number(freeKiB)
                                       + " kB\nInactive(file): 0 kB\nSReclaimable: 0 kB\n"));
        performance.update();
    }
    // Each call rewrites the same big.iso rather than adding a file.
    void setTrashSize(qint64 bytes) { QVERIFY(test::writeFile(trashFiles() + "/big.iso", bytes)); }
    // The application entry was modified at the clock's now.
    void trashApp(const QByteArray &name)
    {
        QVERIFY(testing::makeFolder(trashFiles() + '/' + name));
        QVERIFY(setModified(trashFiles() + '/' + name, platform.clock().now()));
    }

    // Every check finds what it looks for; no switch is written.
    void meetEveryCondition()
    {
        // Worked figures: 0 kB free gives High pressure; 10 GiB - 1 free is one byte under the 10
        // GB limit; 5 GiB + 1 in the Trash is one byte over 5 GB; 19 % is the highest low device
        // level; a scan 10 days ago passes the weekly interval; 9 of 100 units free is 91 % used.
        setMemoryPressure(0);
        settings().setString(PreferenceKeys::freeSpaceLimit, QStringLiteral("10 GB"));
        home = VolumeSpace{500 * GiB, 10 * GiB - 1};
        settings().setString(PreferenceKeys::trashSizeLimit, QStringLiteral("5 GB"));
        setTrashSize(5 * GiB + 1);
        addDevice("hid-mouse", "19", "MX Master");
        settings().setString(PreferenceKeys::smartCareFrequency, QStringLiteral("Weekly"));
        settings().setDate(PreferenceKeys::lastSmartCareScan, platform.clock().now().addDays(-10));
        drive = VolumeSpace{100, 9};
        trashApp("Editor.app");
    }

    // Both drive checks go through one mount call; with one switch on at a time, only the matching
    // post appears. The drive's name is the mount point's last component, "USB Stick".
    void run(Check check)
    {
        switch (check) {
        case memory:
            monitor.checkMemoryPressure();
            break;
        case freeSpace:
            monitor.checkFreeSpace();
            break;
        case trashSize:
            monitor.checkTrashSize();
            break;
        case deviceBattery:
            monitor.checkBluetoothBatteries();
            break;
        case smartCare:
            monitor.checkSmartCareReminder();
            break;
        case driveConnected:
        case driveFull:
            monitor.handleDriveMounted("/media/user/USB Stick");
            break;
        case trashedApp:
            // The entry changes again whenever the check runs.
            QVERIFY(setModified(trashFiles() + "/Editor.app", platform.clock().now()));
            monitor.handleTrashChange(trashFiles());
            break;
        }
    }

    // In posting order.
    QStringList identifiers() const
    {
        QStringList ids;
        for (const PostedNotification &posted : platform.notifier().posted())
            ids << posted.identifier;
        return ids;
    }
};

} // namespace

class NotificationMonitorTest : public QObject
{
    Q_OBJECT

private slots:
    void parseSizeLimit_data();
    void parseSizeLimit();
    void eachCheckPostsItsTextsOnlyWhileItsSwitchIsOn_data();
    void eachCheckPostsItsTextsOnlyWhileItsSwitchIsOn();
    void unwrittenSwitchesActAsTheSettingsScreenShowsThem();
    void throttleWindows_data();
    void throttleWindows();
    void throttleHoldsUnderConcurrentUse();
    void boundaries_data();
    void boundaries();
    void failedDiskQueryPostsNothing_data();
    void failedDiskQueryPostsNothing();
    void memoryPressureOnlyWhenHighAndMonitorAlive();
    void deviceBatteries();
    void smartCareReminder_data();
    void smartCareReminder();
    void trashSizeSkipsHiddenEntriesAndCountsRegularFiles();
    void trashedApplications();
    void startRunsChecksInOrder();
    void mountsAreAnnouncedOnce();
    void trashWatcherSeesMovedApplications();
};

// Text is a whole number with an optional sign, optional blanks and tabs around it and optional "
// GB" units, which may repeat; the number is taken as gigabytes of 2^30 bytes. Any other text, and
// any product that overflows 64 bits, gives 0, while a negative number stays negative.
void NotificationMonitorTest::parseSizeLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes");
    // max = (2^63 - 1) / 2^30 rounded down = 2^33 - 1, whose product fits; 2^33 × 2^30 = 2^63
    // overflows, while -2^33 × 2^30 is exactly the smallest qint64.
    const qint64 max = std::numeric_limits<qint64>::max() / GiB;
    QTest::newRow("menu choice") << "2 GB" << 2 * GiB;
    QTest::newRow("blanks and tabs") << "\t 7 GB  " << 7 * GiB;
    QTest::newRow("unit written twice") << "1 GB GB" << GiB;
    QTest::newRow("plus sign") << "+3 GB" << 3 * GiB;
    QTest::newRow("minus sign") << "-1 GB" << -GiB;
    QTest::newRow("bare number") << "4" << 4 * GiB;
    QTest::newRow("largest that fits") << QString::number(max) + " GB" << max * GiB;
    QTest::newRow("one more overflows") << QString::number(max + 1) + " GB" << qint64(0);
    QTest::newRow("most negative fits") << QString::number(-max - 1) + " GB" << std::numeric_limits<qint64>::min();
    QTest::newRow("below it overflows") << QString::number(-max - 2) + " GB" << qint64(0);
    QTest::newRow("beyond 64 bits") << "99999999999999999999999 GB" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("sign only") << "+ GB" << qint64(0);
    QTest::newRow("unit without space") << "5GB" << qint64(0);
    QTest::newRow("lower-case unit") << "5 gb" << qint64(0);
    QTest::newRow("space inside the number") << "1 2 GB" << qint64(0);
    QTest::newRow("decimal fraction") << "1.5 GB" << qint64(0);
    QTest::newRow("other script's digits") << QString::fromUtf8("\u0663 GB") << qint64(0);
    QTest::newRow("newline is no blank") << "5 GB\n" << qint64(0);
}

void NotificationMonitorTest::parseSizeLimit()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    QCOMPARE(NotificationMonitor::parseSizeLimit(text), bytes);
}

// Each row's texts are what the check posts once the conditions from meetEveryCondition hold. The
// device's model and the drive's name become part of the identifier and texts, and the
// application's ".app" suffix is dropped; a drive with only 9 bytes free shows the figure in
// bytes.
void NotificationMonitorTest::eachCheckPostsItsTextsOnlyWhileItsSwitchIsOn_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::newRow("memory") << int(memory) << "nuvrel.lowRAM"
                            << "Memory Pressure High"
                            << "Your computer is running low on free RAM. Consider closing some applications.";
    QTest::newRow("free space") << int(freeSpace) << "nuvrel.diskSpace"
                                << "Low Disk Space"
                                << "Only 10.74 GB free on your system disk.";
    QTest::newRow("trash") << int(trashSize) << "nuvrel.trashSize"
                           << "Trash Is Getting Large"
                           << "Your Trash contains 5.37 GB. Consider emptying it to free up space.";
    QTest::newRow("device battery") << int(deviceBattery) << "nuvrel.btBattery.MX Master"
                                    << "MX Master Battery Low"
                                    << "MX Master is at 19% battery.";
    QTest::newRow("smart care") << int(smartCare) << "nuvrel.smartCareReminder"
                                << "Time for Smart Care"
                                << "It's been 10 days since your last Smart Care scan.";
    QTest::newRow("drive connected") << int(driveConnected) << "nuvrel.driveConnected.USB Stick"
                                     << "Drive Connected"
                                     << "\"USB Stick\" has been mounted.";
    QTest::newRow("drive full") << int(driveFull) << "nuvrel.driveCleanup.USB Stick"
                                << "\"USB Stick\" Is Almost Full"
                                << "Only 9 bytes free. Consider cleaning up this drive.";
    QTest::newRow("trashed app") << int(trashedApp) << "nuvrel.trashedApp.Editor"
                                 << "Uninstall Editor Completely?"
                                 << "Editor was moved to Trash. Nuvrel can help remove leftover files.";
}

// The clock advances 7200 s before every run, the longest throttle window, so only the switch
// decides whether a post appears.
void NotificationMonitorTest::eachCheckPostsItsTextsOnlyWhileItsSwitchIsOn()
{
    QFETCH(int, check);
    QFETCH(QString, identifier);
    QFETCH(QString, title);
    QFETCH(QString, body);
    Harness h;
    h.meetEveryCondition();
    const QString key = switchOf(Check(check));

    h.settings().setBool(key, false);
    h.platform.clock().advance(7200);
    h.run(Check(check));
    QCOMPARE(h.identifiers(), QStringList());

    h.settings().setBool(key, true);
    h.platform.clock().advance(7200);
    h.run(Check(check));
    // Only the run with the switch on posts, with exactly this identifier, title and body.
    QCOMPARE(h.platform.notifier().posted(), (QList<PostedNotification>{{identifier, title, body}}));

    // Off again after having been on.
    h.settings().setBool(key, false);
    h.platform.clock().advance(7200);
    h.run(Check(check));
    QCOMPARE(h.platform.notifier().posted().size(), 1);
}

void NotificationMonitorTest::unwrittenSwitchesActAsTheSettingsScreenShowsThem()
{
    // A fresh installation: every switch is on except low free RAM, as the
    // settings screen shows them.
    Harness h(Harness::Switches::unwritten);
    // meetEveryCondition writes only limits, levels and dates, so the switches stay unwritten.
    h.meetEveryCondition();
    h.monitor.runFastChecks();
    h.monitor.runMediumChecks();
    h.run(smartCare);
    h.run(driveConnected);
    h.run(trashedApp);
    // lowRAM is absent because its unwritten switch acts as off; the reminder posts again though
    // the start-up one was cleared, as Smart Care has no throttle.
    QCOMPARE(
        h.identifiers(),
        (QStringList{"nuvrel.diskSpace", "nuvrel.trashSize", "nuvrel.btBattery.MX Master", "nuvrel.smartCareReminder",
                     "nuvrel.driveConnected.USB Stick", "nuvrel.driveCleanup.USB Stick", "nuvrel.trashedApp.Editor"}));

    // A second harness on its own fixture writes all eight switches on, and memory now posts
    // first.
    Harness written(Harness::Switches::unwritten);
    written.meetEveryCondition();
    for (Check check : {memory, freeSpace, trashSize, deviceBattery, smartCare, driveConnected, driveFull, trashedApp})
        written.settings().setBool(switchOf(check), true);
    Harness &h2 = written;
    h2.monitor.runFastChecks();
    h2.monitor.runMediumChecks();
    h2.run(smartCare);
    h2.run(driveConnected);
    h2.run(trashedApp);
    QCOMPARE(h2.identifiers(),
             (QStringList{"nuvrel.lowRAM", "nuvrel.diskSpace", "nuvrel.trashSize", "nuvrel.btBattery.MX Master",
                          "nuvrel.smartCareReminder", "nuvrel.driveConnected.USB Stick",
                          "nuvrel.driveCleanup.USB Stick", "nuvrel.trashedApp.Editor"}));
}

// Windows in seconds: 30 minutes for memory, an hour for free space and Trash, two hours for
// device batteries, a minute for trashed applications; the other checks post on every run.
void NotificationMonitorTest::throttleWindows_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<qint64>("interval"); // 0: no throttle
    QTest::newRow("memory") << int(memory) << qint64(1800);
    QTest::newRow("free space") << int(freeSpace) << qint64(3600);
    QTest::newRow("trash") << int(trashSize) << qint64(3600);
    QTest::newRow("device battery") << int(deviceBattery) << qint64(7200);
    QTest::newRow("trashed app") << int(trashedApp) << qint64(60);
    QTest::newRow("smart care") << int(smartCare) << qint64(0);
    QTest::newRow("drive connected") << int(driveConnected) << qint64(0);
    QTest::newRow("drive full") << int(driveFull) << qint64(0);
}

// The second run comes one second before the window ends and is held back; one more second reaches
// the full interval and posts again, so a post is allowed once the elapsed time equals the window.
// For rows with no window the clock does not move and every run posts.
void NotificationMonitorTest::throttleWindows()
{
    QFETCH(int, check);
    QFETCH(qint64, interval);
    Harness h;
    h.meetEveryCondition();
    h.settings().setBool(switchOf(Check(check)), true);

    h.run(Check(check));
    QCOMPARE(h.platform.notifier().posted().size(), 1);
    h.platform.clock().advance(interval ? interval - 1 : 0);
    h.run(Check(check));
    QCOMPARE(h.platform.notifier().posted().size(), interval ? 1 : 2);
    h.platform.clock().advance(1);
    h.run(Check(check));
    QCOMPARE(h.platform.notifier().posted().size(), interval ? 2 : 3);
    // Every post of a situation goes under one identifier, so it replaces.
    const QStringList ids = h.identifiers();
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 1);
}

void NotificationMonitorTest::throttleHoldsUnderConcurrentUse()
{
    // The Trash path and the timers share the throttle: however their calls
    // interleave, each key is allowed exactly once per window.
    Harness h;
    // Four threads make 8000 calls over the same 2000 keys without the clock moving, so the counts
    // must come to 2000 allowed claims and 2000 recorded entries.
    constexpr int keys = 2000;
    // Atomic because four threads count into it.
    QAtomicInt allowed = 0;
    const auto claimAll = [&] {
        for (int i = 0; i < keys; ++i) {
            if (h.monitor.shouldNotify(QStringLiteral("key.") + QString::number(i), 3600))
                allowed.ref();
        }
    };
    QList<QFuture<void>> runs;
    for (int i = 0; i < 4; ++i)
        runs << QtConcurrent::run(claimAll);
    for (QFuture<void> &run : runs)
        run.waitForFinished();
    QCOMPARE(allowed.loadRelaxed(), keys);
    QCOMPARE(h.monitor.lastNotified().size(), keys);
}

// Each row turns on one check's switch and sets one figure; a null limit leaves the setting
// unwritten, so its default applies: 20 GB for free space, 2 GB for the Trash.
void NotificationMonitorTest::boundaries_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("limit"); // the check's limit setting; null: none
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("posts");
    // Free space: strictly below the limit.
    QTest::newRow("free one byte under 10 GB") << int(freeSpace) << "10 GB" << 10 * GiB - 1 << true;
    QTest::newRow("free exactly 10 GB") << int(freeSpace) << "10 GB" << 10 * GiB << false;
    QTest::newRow("free one byte under 5 GB") << int(freeSpace) << "5 GB" << 5 * GiB - 1 << true;
    QTest::newRow("free exactly 5 GB") << int(freeSpace) << "5 GB" << 5 * GiB << false;
    // An unparsable, empty or negative free-space limit posts nothing even with 0 bytes free.
    QTest::newRow("free limit unparsable") << int(freeSpace) << "abc" << qint64(0) << false;
    QTest::newRow("free limit empty") << int(freeSpace) << "" << qint64(0) << false;
    QTest::newRow("free limit unwritten: 20 GB") << int(freeSpace) << QString() << 20 * GiB - 1 << true;
    QTest::newRow("free limit negative") << int(freeSpace) << "-5 GB" << qint64(0) << false;
    // Trash: strictly above the limit.
    QTest::newRow("trash exactly 5 GB") << int(trashSize) << "5 GB" << 5 * GiB << false;
    QTest::newRow("trash one byte over 5 GB") << int(trashSize) << "5 GB" << 5 * GiB + 1 << true;
    QTest::newRow("trash limit unwritten: 2 GB") << int(trashSize) << QString() << 2 * GiB + 1 << true;
    // An unparsable Trash limit posts nothing even at 100 GiB, so a limit that parses to 0 does
    // not make every Trash too large.
    QTest::newRow("trash limit unparsable") << int(trashSize) << "abc" << 100 * GiB << false;
    // Device battery: 19 % and below.
    QTest::newRow("battery 19 %") << int(deviceBattery) << QString() << qint64(19) << true;
    QTest::newRow("battery 20 %") << int(deviceBattery) << QString() << qint64(20) << false;
    QTest::newRow("battery 0 %") << int(deviceBattery) << QString() << qint64(0) << true;
    // Drive of 100 units: more than 90 % used.
    QTest::newRow("drive 91 % full") << int(driveFull) << QString() << qint64(9) << true;
    QTest::newRow("drive 90 % full") << int(driveFull) << QString() << qint64(10) << false;
}

void NotificationMonitorTest::boundaries()
{
    QFETCH(int, check);
    QFETCH(QString, limit);
    QFETCH(qint64, value);
    QFETCH(bool, posts);
    Harness h;
    h.settings().setBool(switchOf(Check(check)), true);
    // Only the checks in the data rows are handled; value means free bytes, Trash bytes, battery
    // percent or free drive units, by row.
    switch (check) {
    case freeSpace:
        if (!limit.isNull())
            h.settings().setString(PreferenceKeys::freeSpaceLimit, limit);
        h.home = VolumeSpace{500 * GiB, value};
        break;
    case trashSize:
        if (!limit.isNull())
            h.settings().setString(PreferenceKeys::trashSizeLimit, limit);
        h.setTrashSize(value);
        break;
    case deviceBattery:
        h.addDevice("hid-mouse", QByteArray::number(value), "Mouse");
        break;
    case driveFull:
        h.drive = VolumeSpace{100, value};
        break;
    }
    h.run(Check(check));
    QCOMPARE(h.platform.notifier().posted().size(), posts ? 1 : 0);
}

void NotificationMonitorTest::failedDiskQueryPostsNothing_data()
{
    QTest::addColumn<std::optional<VolumeSpace>>("disk");
    // A failed query and a volume of zero total size both post nothing, for the home and for a
    // drive.
    QTest::newRow("query fails") << std::optional<VolumeSpace>();
    QTest::newRow("no size") << std::optional<VolumeSpace>(VolumeSpace{0, 0});
}

void NotificationMonitorTest::failedDiskQueryPostsNothing()
{
    QFETCH(std::optional<VolumeSpace>, disk);
    Harness h;
    h.settings().setBool(PreferenceKeys::freeSpaceWarn, true);
    h.settings().setBool(PreferenceKeys::cleanExternalDrives, true);
    h.home = disk;
    h.drive = disk;
    h.monitor.checkFreeSpace();
    // The mount path and the display name are passed separately.
    h.monitor.checkDriveFullness("/media/user/USB", QStringLiteral("USB"));
    QCOMPARE(h.identifiers(), QStringList());
}

void NotificationMonitorTest::memoryPressureOnlyWhenHighAndMonitorAlive()
{
    Harness h;
    h.settings().setBool(PreferenceKeys::lowFreeRAM, true);
    // Only High pressure posts; Medium, here 4194304 kB free of 16777216 kB, does not.
    h.setMemoryPressure(16777216 / 4); // 75 % used: Medium
    QCOMPARE(h.performance.memoryPressure(), QStringLiteral("Medium"));
    h.monitor.checkMemoryPressure();
    QCOMPARE(h.identifiers(), QStringList());

    // A monitor started with a performance monitor that has gone since.
    auto gone = std::make_unique<PerformanceMonitor>(h.platform.services());
    // other shares h's platform, so its posts would show in h.identifiers(), and it reads
    // lowFreeRAM as on.
    NotificationMonitor other(h.platform.services());
    other.setFirstMediumCheckDelay(24h);
    other.startMonitoring(gone.get());
    h.setMemoryPressure(0);
    // setMemoryPressure updates only h.performance, so gone is updated by hand to read High before
    // it is destroyed.
    gone->update();
    QCOMPARE(gone->memoryPressure(), QStringLiteral("High"));
    gone.reset();
    // The pressure source is gone, so nothing is posted though its last reading was High.
    other.checkMemoryPressure();
    QCOMPARE(h.identifiers(), QStringList());
}

void NotificationMonitorTest::deviceBatteries()
{
    Harness h;
    h.settings().setBool(PreferenceKeys::deviceBatteryLow, true);
    // Listing keeps Device-scope supplies with a whole-number capacity: "low" and "-4" are
    // dropped, as are the System battery and the supply with no scope, and a missing model gives
    // "Bluetooth Device".
    h.addDevice("hid-a", "19", "Mouse");
    h.addDevice("hid-b", "20", "Keyboard");
    h.addDevice("hid-c", "5"); // no model: the fallback name
    h.addDevice("hid-d", "3"); // the same fallback name, one throttle
    h.addDevice("hid-e", "low"); // no whole number: not a device reading
    h.addDevice("hid-f", "-4", "Pen");
    // The machine's own battery, and a supply that does not say its scope.
    QVERIFY(testing::writeFile(h.supply("BAT0") + "/type", "Battery\n"));
    QVERIFY(testing::writeFile(h.supply("BAT0") + "/scope", "System\n"));
    QVERIFY(testing::writeFile(h.supply("BAT0") + "/capacity", "5\n"));
    QVERIFY(testing::writeFile(h.supply("BAT1") + "/type", "Battery\n"));
    QVERIFY(testing::writeFile(h.supply("BAT1") + "/capacity", "5\n"));

    QStringList names;
    for (const NotificationMonitor::BluetoothDevice &device : h.monitor.bluetoothDevices())
        names << device.name + ' ' + QString::number(device.batteryPercent);
    QCOMPARE(names, (QStringList{"Mouse 19", "Keyboard 20", "Bluetooth Device 5", "Bluetooth Device 3"}));

    // Posts go to levels of 19 % and below: the Mouse and the first fallback device; the second
    // fallback shares its identifier and is held back by the throttle, and the Keyboard at 20 % is
    // not low.
    h.monitor.checkBluetoothBatteries();
    QCOMPARE(h.identifiers(), (QStringList{"nuvrel.btBattery.Mouse", "nuvrel.btBattery.Bluetooth Device"}));
    QCOMPARE(h.platform.notifier().posted().last().body, QStringLiteral("Bluetooth Device is at 5% battery."));
}

// Intervals are 1, 7 and 30 days for Daily, Weekly and Monthly; any other or unwritten frequency
// acts as weekly. Only whole days count, so 7 × 24 - 1 hours is 6 days and too soon.
void NotificationMonitorTest::smartCareReminder_data()
{
    QTest::addColumn<QString>("frequency"); // null: never written
    QTest::addColumn<qint64>("hoursAgo"); // -1: never scanned; -2: stored as text
    QTest::addColumn<QString>("body"); // empty: nothing posted
    QTest::newRow("daily, one day") << "Daily" << qint64(24) << "It's been 1 days since your last Smart Care scan.";
    QTest::newRow("daily, 23 hours") << "Daily" << qint64(23) << "";
    QTest::newRow("weekly, 7 days") << "Weekly" << qint64(7 * 24)
                                    << "It's been 7 days since your last Smart Care scan.";
    QTest::newRow("weekly, a partial 7th day") << "Weekly" << qint64(7 * 24 - 1) << "";
    QTest::newRow("monthly, 29 days") << "Monthly" << qint64(29 * 24) << "";
    QTest::newRow("monthly, 30 days") << "Monthly" << qint64(30 * 24)
                                      << "It's been 30 days since your last Smart Care scan.";
    QTest::newRow("other text: weekly") << "Fortnightly" << qint64(7 * 24)
                                        << "It's been 7 days since your last Smart Care scan.";
    QTest::newRow("other text, 6 days") << "Fortnightly" << qint64(6 * 24) << "";
    QTest::newRow("frequency unwritten") << QString() << qint64(7 * 24)
                                         << "It's been 7 days since your last Smart Care scan.";
    // -30 hours ago puts the scan 30 hours ahead of the clock, and nothing is posted.
    QTest::newRow("scan in the future") << "Daily" << qint64(-30) << "";
    // Not a count of days since the start of the calendar.
    QTest::newRow("never scanned") << "Weekly" << qint64(-1) << "You haven't run Smart Care yet.";
    QTest::newRow("scan date not a date") << "Weekly" << qint64(-2) << "You haven't run Smart Care yet.";
}

void NotificationMonitorTest::smartCareReminder()
{
    QFETCH(QString, frequency);
    QFETCH(qint64, hoursAgo);
    QFETCH(QString, body);
    Harness h;
    h.settings().setBool(PreferenceKeys::remindSmartCare, true);
    if (!frequency.isNull())
        h.settings().setString(PreferenceKeys::smartCareFrequency, frequency);
    const QDateTime now = h.platform.clock().now();
    // -2 stores text that is no date and -1 writes nothing; either way the never-scanned body is
    // posted.
    if (hoursAgo == -2)
        h.settings().setString(PreferenceKeys::lastSmartCareScan, QStringLiteral("yesterday"));
    else if (hoursAgo != -1)
        h.settings().setDate(PreferenceKeys::lastSmartCareScan, now.addSecs(-hoursAgo * 3600));

    h.monitor.checkSmartCareReminder();
    const QList<PostedNotification> posted = h.platform.notifier().posted();
    if (body.isEmpty()) {
        QCOMPARE(posted.size(), 0);
    } else {
        QCOMPARE(posted, (QList<PostedNotification>{{"nuvrel.smartCareReminder", "Time for Smart Care", body}}));
    }
}

// Counted are a.bin (1000) and folder/b.bin (200), 1200 bytes; hidden entries at any depth, the
// link to /etc/passwd and the info/ records are left out.
void NotificationMonitorTest::trashSizeSkipsHiddenEntriesAndCountsRegularFiles()
{
    Harness h;
    const QByteArray files = h.trashFiles();
    QVERIFY(test::writeFile(files + "/a.bin", 1000));
    QVERIFY(test::writeFile(files + "/folder/b.bin", 200));
    QVERIFY(test::writeFile(files + "/folder/.hidden.bin", 4000));
    QVERIFY(test::writeFile(files + "/.cache/c.bin", 8000));
    QVERIFY(testing::makeLink("/etc/passwd", files + "/link"));
    // The info/ records are not the Trash's contents.
    QVERIFY(test::writeFile(h.platform.services().locations.dataHome + "/Trash/info/a.bin.trashinfo", 50));
    QCOMPARE(h.monitor.trashSize(), qint64(1200));

    // With no Trash folder the size is 0.
    testing::removeTree(h.platform.services().locations.dataHome + "/Trash");
    QCOMPARE(h.monitor.trashSize(), qint64(0));
}

// All entries are plain 10-byte files, so only the name and time decide: Viewer.APP, hidden names
// and other suffixes are not offered, while ".appimage" in lower case is. Entries modified 4 s
// before the clock's now are recent; Old.app at 5 s is not.
void NotificationMonitorTest::trashedApplications()
{
    Harness h;
    h.settings().setBool(PreferenceKeys::offerUninstall, true);
    const QDateTime now = h.platform.clock().now();
    for (const QByteArray name : {"Editor.app", "Tool.AppImage", "tool2.appimage", "Viewer.APP", "notes.txt",
                                  ".Hidden.app", "Old.app", "Recent.app.txt"})
        QVERIFY(test::writeFile(h.trashFiles() + '/' + name, 10));
    for (const QByteArray name :
         {"Editor.app", "Tool.AppImage", "tool2.appimage", "Viewer.APP", "notes.txt", ".Hidden.app", "Recent.app.txt"})
        QVERIFY(setModified(h.trashFiles() + '/' + name, now.addSecs(-4)));
    QVERIFY(setModified(h.trashFiles() + "/Old.app", now.addSecs(-5)));

    h.monitor.handleTrashChange(h.trashFiles());
    // The identifier keeps the name without its suffix, as "tool2" from "tool2.appimage".
    QCOMPARE(h.identifiers(),
             (QStringList{"nuvrel.trashedApp.Editor", "nuvrel.trashedApp.Tool", "nuvrel.trashedApp.tool2"}));
    QCOMPARE(h.platform.notifier().posted()[1].title, QStringLiteral("Uninstall Tool Completely?"));

    // A second change event soon after: the same applications are not offered again.
    h.platform.clock().advance(1);
    h.monitor.handleTrashChange(h.trashFiles());
    QCOMPARE(h.identifiers().size(), 3);

    // A Trash that cannot be listed offers nothing.
    h.platform.notifier().clear();
    // An hour ahead clears every throttle, so the empty result comes from the missing folder.
    h.platform.clock().advance(3600);
    h.monitor.handleTrashChange(h.trashFiles() + "/missing");
    QCOMPARE(h.identifiers(), QStringList());
}

void NotificationMonitorTest::startRunsChecksInOrder()
{
    Harness h;
    h.meetEveryCondition();
    for (Check check : {memory, freeSpace, trashSize, deviceBattery, smartCare})
        h.settings().setBool(switchOf(check), true);

    // started shares the harness platform, so its posts land in h.identifiers(); the harness's own
    // monitor has a day before its first medium check, and every path gets h.home.
    NotificationMonitor started(h.platform.services());
    started.setVolumeQuery([&h](const QByteArray &) { return h.home; });
    // With no first delay the timed checks follow shortly after start and post through the event
    // loop, which QTRY_COMPARE keeps running.
    started.setFirstMediumCheckDelay(0ms);
    started.startMonitoring(&h.performance);
    // The reminder at once, the timed checks later.
    QCOMPARE(h.identifiers(), QStringList{"nuvrel.smartCareReminder"});
    QVERIFY(started.fastTimer() && started.fastTimer()->isActive());
    // Fast checks every 60 s, medium ones every 300 s.
    QCOMPARE(started.fastTimer()->interval(), 60'000);
    QVERIFY(started.mediumTimer() && started.mediumTimer()->isActive());
    QCOMPARE(started.mediumTimer()->interval(), 300'000);
    QVERIFY(started.trashFileDescriptor() >= 0);

    QTRY_COMPARE(h.identifiers(),
                 (QStringList{"nuvrel.smartCareReminder", "nuvrel.diskSpace", "nuvrel.trashSize",
                              "nuvrel.btBattery.MX Master"}));
    // Starting again changes nothing.
    QTimer *fast = started.fastTimer();
    started.startMonitoring(&h.performance);
    QCOMPARE(started.fastTimer(), fast);
    QCOMPARE(h.identifiers().size(), 4);
}

// Drives mounted when monitoring starts are recorded, not announced, and the root filesystem is
// not a drive.
void NotificationMonitorTest::mountsAreAnnouncedOnce()
{
    FixturePlatform platform;
    const QByteArray mountinfo = platform.systemRoot() + "/proc/self/mountinfo";
    // mountinfo lines: mount ID, parent ID, device, root, mount point, options, optional fields up
    // to "-", then filesystem type, source and super options.
    const QByteArray root = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    const QByteArray old = "40 22 8:17 / /media/user/Old rw shared:5 - vfat /dev/sdb1 rw\n";
    QVERIFY(testing::writeFile(mountinfo, root + old));
    writeSwitchesOff(platform.preferences());
    platform.preferences().setBool(PreferenceKeys::driveConnected, true);
    platform.preferences().setBool(PreferenceKeys::cleanExternalDrives, true);
    NotificationMonitor monitor(platform.services());
    QByteArrayList queried;
    monitor.setVolumeQuery([&](const QByteArray &path) {
        queried << path;
        return std::optional<VolumeSpace>(VolumeSpace{100, 50});
    });
    monitor.setFirstMediumCheckDelay(24h);
    // nullptr is accepted as the performance monitor here.
    monitor.startMonitoring(nullptr);
    QCOMPARE(mountedDrives(platform.services().locations), QByteArrayList{"/media/user/Old"});

    // A stick with a space in its name, a run-time folder, a backup disk.
    QVERIFY(testing::writeFile(mountinfo,
                               root + old + "41 22 8:33 / /media/user/USB\\040Stick rw - vfat /dev/sdc1 rw\n"
                                   + "42 22 0:50 / /run/user/1000/doc rw - fuse portal rw\n"
                                   + "43 22 8:49 / /mnt/backup rw - ext4 /dev/sdd1 rw\n"));
    // rescan is called directly rather than waiting for the file to change; "\040" in the mount
    // point is decoded to a blank, the /run/user folder is not announced and /mnt/backup is.
    monitor.mountWatcher()->rescan();
    // Two connection posts and no cleanup post, as 50 of 100 units free is only 50 % used.
    QCOMPARE(platform.notifier().posted().size(), 2);
    QCOMPARE(
        platform.notifier().posted()[0],
        (PostedNotification{"nuvrel.driveConnected.USB Stick", "Drive Connected", "\"USB Stick\" has been mounted."}));
    // The name is the mount point's last component.
    QCOMPARE(platform.notifier().posted()[1].identifier, QStringLiteral("nuvrel.driveConnected.backup"));
    // Figures are read from the mount point under the system root.
    QCOMPARE(queried,
             (QByteArrayList{platform.systemRoot() + "/media/user/USB Stick", platform.systemRoot() + "/mnt/backup"}));

    // Nothing new; then the old drive goes and comes back.
    monitor.mountWatcher()->rescan();
    QVERIFY(testing::writeFile(mountinfo, root));
    monitor.mountWatcher()->rescan();
    QVERIFY(testing::writeFile(mountinfo, "garbage\n\n" + root + old));
    // Garbage and blank lines are skipped; the old drive, once gone, is announced again when it
    // returns.
    monitor.mountWatcher()->rescan();
    QCOMPARE(platform.notifier().posted().size(), 3);
    QCOMPARE(platform.notifier().posted()[2].identifier, QStringLiteral("nuvrel.driveConnected.Old"));
}

void NotificationMonitorTest::trashWatcherSeesMovedApplications()
{
    // Real inotify events and real rename times: the clock is the real one.
    FixturePlatform platform;
    platform.clock().setNow(QDateTime::currentDateTime());
    writeSwitchesOff(platform.preferences());
    platform.preferences().setBool(PreferenceKeys::offerUninstall, true);
    const QByteArray dataHome = platform.services().locations.dataHome;
    QVERIFY(testing::makeFolder(dataHome)); // no Trash yet
    NotificationMonitor monitor(platform.services());
    monitor.setFirstMediumCheckDelay(24h);
    monitor.startMonitoring(nullptr);
    // Even with no Trash folder yet, startMonitoring opens a watch descriptor.
    QVERIFY(monitor.trashFileDescriptor() >= 0);

    // An application installed long ago keeps its modification time when
    // it is moved; the move is what makes it recent.
    const QByteArray app = platform.home() + "/Applications/Editor.app";
    QVERIFY(test::writeFile(app + "/Contents/bin", 10));
    QVERIFY(setModified(app, QDateTime(QDate(2020, 1, 1), QTime(12, 0))));
    QVERIFY(testing::makeFolder(dataHome + "/Trash/files"));
    QVERIFY(std::rename(app.constData(), (dataHome + "/Trash/files/Editor.app").constData()) == 0);
    // QTRY_COMPARE keeps the event loop running until the inotify event is handled.
    QTRY_COMPARE(platform.notifier().posted().size(), 1);
    QCOMPARE(platform.notifier().posted()[0].identifier, QStringLiteral("nuvrel.trashedApp.Editor"));

    // Another program empties the Trash by removing files/ and making it anew.
    testing::removeTree(dataHome + "/Trash/files");
    QVERIFY(testing::makeFolder(dataHome + "/Trash/files"));
    // The short wait lets the watcher see files/ made anew before the next move, which is then
    // still noticed.
    QTest::qWait(50);
    QVERIFY(test::writeFile(platform.home() + "/Tool.AppImage", 10));
    QVERIFY(std::rename((platform.home() + "/Tool.AppImage").constData(),
                        (dataHome + "/Trash/files/Tool.AppImage").constData())
            == 0);
    QTRY_COMPARE(platform.notifier().posted().size(), 2);
    QCOMPARE(platform.notifier().posted()[1].identifier, QStringLiteral("nuvrel.trashedApp.Tool"));

    // A file that is no application is not offered.
    QVERIFY(test::writeFile(dataHome + "/Trash/files/notes.txt", 10));
    // 200 ms gives a wrong post time to appear.
    QTest::qWait(200);
    QCOMPARE(platform.notifier().posted().size(), 2);
}

QTEST_GUILESS_MAIN(NotificationMonitorTest)
#include "tst_notification_monitor.moc"
