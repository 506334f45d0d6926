/*
 * Tests PerformanceMonitor, TopProcesses and the two parsers that read processor, memory and
 * per-process counters. Each test writes /proc-style files under a FixturePlatform's system root
 * and builds the object under test from fixture.services(), so every read sees the fixture files.
 * update() reads the files once. The tests then check the resulting properties and count the
 * change signals with QSignalSpy. For processor load and per-process shares, the first update only
 * sets a reference. Later updates report the ticks that passed since that reference.
 */
#include "app/AppState.h"
#include "monitors/PerformanceMonitor.h"
#include "monitors/TopProcesses.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"

#include <QSignalSpy>
#include <QtTest>
#include <unistd.h>

using namespace nuvrel;

namespace {

// Writes contents to an absolute system path under the fixture's system root.
bool writeSystemFile(const FixturePlatform &fixture, const QByteArray &path, const QByteArray &contents)
{
    return testing::writeFile(fixture.systemRoot() + path, contents);
}

// Bytes in a gibibyte; divided by 1024 it gives the kB figures that meminfo uses.
constexpr qint64 GiB = 1024LL * 1024 * 1024;

// A meminfo with the counters that must not count as available around the
// ones that do.
QByteArray meminfo(qint64 totalKiB, const QByteArray &free, const QByteArray &inactiveFile,
                   const QByteArray &reclaimable)
{
    // The total is given in kB, as /proc/meminfo reports it, so 16 GiB is passed as 16777216.
    QByteArray text = "MemTotal:       " + QByteArray::number(totalKiB) + " kB\n";
    // A null argument leaves the whole line out, which the "counter missing" row uses; an empty
    // but non-null array would still write the label.
    if (!free.isNull())
        text += "MemFree:        " + free + "\n";
    // MemAvailable, Buffers, Cached and the other filler values here must not affect the result:
    // the expected figures follow only from MemFree, Inactive(file) and SReclaimable.
    text += "MemAvailable:   9999999 kB\nBuffers:          123456 kB\nCached:          2345678 kB\n"
            "Active:          3456789 kB\nInactive:        4567890 kB\nInactive(anon):   111111 kB\n";
    if (!inactiveFile.isNull())
        text += "Inactive(file):  " + inactiveFile + "\n";
    text += "Slab:             444444 kB\n";
    if (!reclaimable.isNull())
        text += "SReclaimable:    " + reclaimable + "\n";
    return text + "SUnreclaim:       222222 kB\nHugePages_Total:       0\n";
}

// The first lines of /proc/stat: user nice system idle iowait irq softirq …
QByteArray stat(const QByteArray &cpuTicks)
{
    // The per-core cpu0 line follows the aggregate line, so a reading of cpu0 would give different
    // numbers than the tests expect.
    return "cpu  " + cpuTicks + "\ncpu0 1 2 3 4 5 6 7 0 0 0\nintr 123 4 5\nctxt 987654\n";
}

// A /proc/PID/stat line with the given name and user and system ticks.
QByteArray processStat(qint64 pid, const QByteArray &name, quint64 user, quint64 system)
{
    // The user and system arguments land in the 14th and 15th fields, counting the pid as the
    // first and the parenthesised name as the second.
    return QByteArray::number(pid) + " (" + name + ") S 1 1 1 0 -1 4194304 100 0 0 0 " + QByteArray::number(user) + ' '
        + QByteArray::number(system) + " 0 0 20 0 1 0 500 10000000 300 18446744073709551615\n";
}

// Writes a process whose ticks are all user time (system 0), with residentPages as the second
// statm field.
bool writeProcess(const FixturePlatform &fixture, qint64 pid, const QByteArray &name, quint64 ticks,
                  quint64 residentPages)
{
    const QByteArray folder = "/proc/" + QByteArray::number(pid);
    return writeSystemFile(fixture, folder + "/stat", processStat(pid, name, ticks, 0))
        && writeSystemFile(fixture, folder + "/statm",
                           "2000 " + QByteArray::number(residentPages) + " 100 10 0 50 0\n");
}

// Reduces the list of maps that TopProcesses publishes to their "name" values, so a whole ranking
// can be compared at once.
QStringList namesOf(const QVariantList &entries)
{
    QStringList names;
    for (const QVariant &entry : entries)
        names.append(entry.toMap().value("name").toString());
    return names;
}

} // namespace

class PerformanceMonitorTest : public QObject
{
    Q_OBJECT
private slots:
    void memoryPressure_data();
    void memoryPressure();
    void memorySample_data();
    void memorySample();
    void firstSampleIsTheAverageSinceBoot();
    void loadBetweenSamples_data();
    void loadBetweenSamples();
    void failedProcessorReadKeepsThePreviousCounters();
    void notifiesOnlyWhatChanged();
    void laterStartReplacesOnlyTheReference();
    void startUpStartsTheMonitor();
    void processStatLines_data();
    void processStatLines();
    void topProcessesBetweenSamples();
};

void PerformanceMonitorTest::memoryPressure_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("pressure");
    // Both bounds are inclusive on the lower band: exactly 50 stays Normal and exactly 80 stays
    // Medium.
    QTest::newRow("0") << 0.0 << "Normal";
    QTest::newRow("exactly 50") << 50.0 << "Normal";
    QTest::newRow("50.1") << 50.1 << "Medium";
    QTest::newRow("exactly 80") << 80.0 << "Medium";
    QTest::newRow("80.1") << 80.1 << "High";
    QTest::newRow("100") << 100.0 << "High";
}

void PerformanceMonitorTest::memoryPressure()
{
    QFETCH(double, percent);
    QFETCH(QString, pressure);
    QCOMPARE(memoryPressureFor(percent), pressure);
}

void PerformanceMonitorTest::memorySample_data()
{
    QTest::addColumn<QByteArray>("meminfo"); // null: no file
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("used");
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("pressure");

    // For the first row, available is 2097152 + 1048576 + 1048576 = 4194304 kB (4 GiB), so used is
    // 12 GiB of 16, or 75%, which is Medium.
    const qint64 total16GiB = 16 * GiB / 1024;
    // 2 + 1 + 1 GiB available: 1,048,576 pages of 4,096 bytes.
    QTest::newRow("16 GiB, 4 GiB available")
        << meminfo(total16GiB, "2097152 kB", "1048576 kB", "1048576 kB") << 16 * GiB << 12 * GiB << 75.0 << "Medium";
    // All three counters at zero leave nothing available, so used equals the total and pressure is
    // High.
    QTest::newRow("nothing available") << meminfo(total16GiB, "0 kB", "0 kB", "0 kB") << 16 * GiB << 16 * GiB << 100.0
                                       << "High";
    // 8388608 kB free is exactly half of the 16777216 kB total, and 50% is still Normal.
    QTest::newRow("half available") << meminfo(total16GiB, "8388608 kB", "0 kB", "0 kB") << 16 * GiB << 8 * GiB << 50.0
                                    << "Normal";
    // From here on any bad counter zeroes the used figure and the percentage, while the total is
    // still reported.
    QTest::newRow("counter missing") << meminfo(total16GiB, "2097152 kB", "1048576 kB", QByteArray()) << 16 * GiB
                                     << qint64(0) << 0.0 << "Normal";
    QTest::newRow("counter not a number")
        << meminfo(total16GiB, "lots kB", "1048576 kB", "1048576 kB") << 16 * GiB << qint64(0) << 0.0 << "Normal";
    QTest::newRow("counter negative") << meminfo(total16GiB, "-4 kB", "1048576 kB", "1048576 kB") << 16 * GiB
                                      << qint64(0) << 0.0 << "Normal";
    // 16777216 + 4 kB available exceeds the 16777216 kB total, which would give a negative used
    // figure, so the sample falls back to zero.
    QTest::newRow("counters exceed the memory")
        << meminfo(total16GiB, "16777216 kB", "4 kB", "0 kB") << 16 * GiB << qint64(0) << 0.0 << "Normal";
    QTest::newRow("counter overflows") << meminfo(total16GiB, "18446744073709551615 kB", "0 kB", "0 kB") << 16 * GiB
                                       << qint64(0) << 0.0 << "Normal";
    // A zero total also yields a zero percentage, so no division by zero happens.
    QTest::newRow("no memory size") << meminfo(0, "0 kB", "0 kB", "0 kB") << qint64(0) << qint64(0) << 0.0 << "Normal";
    QTest::newRow("no meminfo") << QByteArray() << qint64(0) << qint64(0) << 0.0 << "Normal";
    QTest::newRow("empty meminfo") << QByteArray("") << qint64(0) << qint64(0) << 0.0 << "Normal";
}

void PerformanceMonitorTest::memorySample()
{
    QFETCH(QByteArray, meminfo);
    QFETCH(qint64, total);
    QFETCH(qint64, used);
    QFETCH(double, percent);
    QFETCH(QString, pressure);

    FixturePlatform fixture;
    QVERIFY(fixture.isValid());
    // With a null meminfo no file is written at all, so the monitor's read of /proc/meminfo fails.
    if (!meminfo.isNull())
        QVERIFY(writeSystemFile(fixture, "/proc/meminfo", meminfo));
    PerformanceMonitor monitor(fixture.services());
    // One update is enough because the memory figures, unlike the processor load, need no earlier
    // sample.
    monitor.update();
    QCOMPARE(monitor.memoryTotal(), total);
    QCOMPARE(monitor.memoryUsed(), used);
    QCOMPARE(monitor.memoryUsage(), percent);
    QCOMPARE(monitor.memoryPressure(), pressure);
}

void PerformanceMonitorTest::firstSampleIsTheAverageSinceBoot()
{
    FixturePlatform fixture;
    // user 100, nice 20, system 30 + irq 5 + softirq 5, idle 800 + iowait 40;
    // steal and guest are not counted.
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat("100 20 30 800 40 5 5 7 9 9")));
    // Worked numbers: busy is 100 + 20 + 30 + 5 + 5 = 160 and idle is 800 + 40 = 840, so the load
    // is 160 / 1000 = 16%.
    PerformanceMonitor monitor(fixture.services());
    // No reference is held until the first successful read.
    QVERIFY(!monitor.previousCPUInfo());
    monitor.update();
    QCOMPARE(monitor.cpuUsage(), 16.0);
    // The stored reference matches user 100, system plus irq plus softirq 40, idle plus iowait
    // 840, and nice 20, in that order.
    QCOMPARE(monitor.previousCPUInfo(), CpuTicks({100, 40, 840, 20}));
}

void PerformanceMonitorTest::loadBetweenSamples_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<double>("load");
    QTest::newRow("no ticks elapsed") << QByteArray("100 20 30 800 40 5 5") << QByteArray("100 20 30 800 40 5 5")
                                      << 0.0;
    // Nice +50 and idle +50 over 100 ticks gives 50%.
    QTest::newRow("nice counts as busy") << QByteArray("100 20 30 800 40 5 5") << QByteArray("100 70 30 850 40 5 5")
                                         << 50.0;
    // User +10, irq +10 and softirq +10 are busy, while idle +40 and iowait +30 are idle, so the
    // load is 30 out of 100.
    QTest::newRow("irq and softirq busy, iowait idle")
        << QByteArray("100 20 30 800 40 5 5") << QByteArray("110 20 30 840 70 15 15") << 30.0;
    QTest::newRow("all busy") << QByteArray("100 20 30 800 40 5 5") << QByteArray("200 20 30 800 40 5 5") << 100.0;
    // With only four fields, user +25 and idle +75 give 25%.
    QTest::newRow("kernel without iowait fields") << QByteArray("100 20 30 800") << QByteArray("125 20 30 875") << 25.0;
    // Iowait falls by 5 while user rises by 10; the expected load is held at 100 rather than going
    // past it.
    QTest::newRow("idle stepped back") << QByteArray("100 20 30 800 40 5 5") << QByteArray("110 20 30 800 35 5 5")
                                       << 100.0;
    // A busy count that falls gives 0, not a negative load.
    QTest::newRow("every counter stepped back")
        << QByteArray("100 20 30 800 40 5 5") << QByteArray("90 20 30 800 40 5 5") << 0.0;
}

void PerformanceMonitorTest::loadBetweenSamples()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(double, load);

    FixturePlatform fixture;
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat(before)));
    PerformanceMonitor monitor(fixture.services());
    // The first update sets the reference, and the second measures against it.
    monitor.update();
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat(after)));
    monitor.update();
    QCOMPARE(monitor.cpuUsage(), load);
}

void PerformanceMonitorTest::failedProcessorReadKeepsThePreviousCounters()
{
    FixturePlatform fixture;
    PerformanceMonitor monitor(fixture.services());

    // Unreadable before the first good read: nothing is kept, so the first
    // good read is still the since-boot average.
    for (const QByteArray &garbage : {QByteArray("cpu  1 2 x 4 5 6 7\n"), QByteArray("cpu0 1 2 3 4\n"),
                                      QByteArray("cpu 1 2 3\n"), QByteArray("")}) {
        // Rejected in turn: a non-numeric field, a cpu0 line with no aggregate "cpu " line, only
        // three fields, and an empty file.
        QVERIFY(writeSystemFile(fixture, "/proc/stat", garbage));
        monitor.update();
        QCOMPARE(monitor.cpuUsage(), 0.0);
        QVERIFY(!monitor.previousCPUInfo());
    }
    // 100 busy out of 100 + 300 ticks gives 25%, so a final line end is not required.
    QVERIFY(writeSystemFile(fixture, "/proc/stat", "cpu  100 0 0 300")); // no line end
    monitor.update();
    QCOMPARE(monitor.cpuUsage(), 25.0);

    // Removing the file makes the next read fail. The load drops to 0, but the stored counters
    // stay as they were.
    QCOMPARE(::unlink(fixture.systemRoot() + "/proc/stat"), 0);
    monitor.update();
    QCOMPARE(monitor.cpuUsage(), 0.0);
    QCOMPARE(monitor.previousCPUInfo(), CpuTicks({100, 0, 300, 0}));

    // The next good read spans the whole gap.
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat("160 0 0 340")));
    // Measured against the kept {100, 0, 300, 0}: busy +60 and idle +40 give 60%.
    monitor.update();
    QCOMPARE(monitor.cpuUsage(), 60.0);
}

void PerformanceMonitorTest::notifiesOnlyWhatChanged()
{
    FixturePlatform fixture;
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat("100 20 30 800 40 5 5")));
    QVERIFY(
        writeSystemFile(fixture, "/proc/meminfo", meminfo(16 * GiB / 1024, "2097152 kB", "1048576 kB", "1048576 kB")));
    PerformanceMonitor monitor(fixture.services());
    monitor.update();
    // The second update sees the same counters, so the load becomes 0. From then on an unchanged
    // file produces the same values.
    monitor.update(); // no ticks elapsed: load 0 from now on

    QSignalSpy cpu(&monitor, &PerformanceMonitor::cpuUsageChanged);
    QSignalSpy usage(&monitor, &PerformanceMonitor::memoryUsageChanged);
    QSignalSpy used(&monitor, &PerformanceMonitor::memoryUsedChanged);
    QSignalSpy total(&monitor, &PerformanceMonitor::memoryTotalChanged);
    QSignalSpy pressure(&monitor, &PerformanceMonitor::memoryPressureChanged);
    QSignalSpy previous(&monitor, &PerformanceMonitor::previousCPUInfoChanged);
    // Nothing differs from the previous sample, so no property signal is emitted.
    monitor.update();
    for (const QSignalSpy *spy : {&cpu, &usage, &used, &total, &pressure, &previous})
        QCOMPARE(spy->count(), 0);

    // Less memory available; same pressure, same processor counters.
    QVERIFY(
        writeSystemFile(fixture, "/proc/meminfo", meminfo(16 * GiB / 1024, "1572864 kB", "1048576 kB", "1048576 kB")));
    // Only the memory figures move, so only usage and used are announced; the total, the pressure
    // and the processor values stay put.
    monitor.update();
    QCOMPARE(usage.count(), 1);
    QCOMPARE(used.count(), 1);
    for (const QSignalSpy *spy : {&cpu, &total, &pressure, &previous})
        QCOMPARE(spy->count(), 0);
    // Worked numbers: MemFree drops by 524288 kB, leaving 3.5 GiB available, so 12.5 GiB used of
    // 16 gives 78.125%. That is still Medium.
    QCOMPARE(monitor.memoryUsage(), 78.125);
    QCOMPARE(monitor.memoryPressure(), "Medium");
}

void PerformanceMonitorTest::laterStartReplacesOnlyTheReference()
{
    FixturePlatform fixture;
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat("100 0 0 300")));
    PerformanceMonitor monitor(fixture.services());
    QSignalSpy timerChanged(&monitor, &PerformanceMonitor::timerChanged);

    // The first start samples at once, so the since-boot load of 100 / 400 = 25% is visible before
    // any timeout.
    monitor.startMonitoring(); // start-up
    QCOMPARE(monitor.cpuUsage(), 25.0); // sampled at once
    const QPointer<QTimer> startUpTimer = monitor.timer();
    QVERIFY(startUpTimer);
    QVERIFY(startUpTimer->isActive());
    QCOMPARE(startUpTimer->interval(), 2000);

    // A later start creates a new timer and publishes it through timer(). The start-up timer is
    // left running.
    monitor.startMonitoring(); // a screen is shown
    const QPointer<QTimer> screenTimer = monitor.timer();
    QVERIFY(screenTimer && screenTimer != startUpTimer);
    QVERIFY(startUpTimer->isActive());

    // Stopping removes only the later timer. timerChanged has then fired three times: the first
    // start, the second start and this stop.
    monitor.stopMonitoring(); // and hidden again
    QVERIFY(!monitor.timer());
    QCOMPARE(timerChanged.count(), 3);
    // The removed timer is deleted only when deferred deletions are processed, so its QPointer is
    // checked after this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screenTimer);
    QVERIFY(startUpTimer && startUpTimer->isActive());

    // The start-up timer still samples.
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat("150 0 0 350")));
    // Firing the start-up timer's timeout by hand drives an update: busy +50 and idle +50 give
    // 50%.
    QVERIFY(QMetaObject::invokeMethod(startUpTimer, "timeout"));
    QCOMPARE(monitor.cpuUsage(), 50.0);

    monitor.stopMonitoring(); // nothing to stop: the start-up timer is not its to stop
    QCOMPARE(timerChanged.count(), 3);
    QVERIFY(startUpTimer->isActive());
}

void PerformanceMonitorTest::startUpStartsTheMonitor()
{
    FixturePlatform fixture;
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat("100 20 30 800 40 5 5")));
    QVERIFY(
        writeSystemFile(fixture, "/proc/meminfo", meminfo(16 * GiB / 1024, "2097152 kB", "1048576 kB", "1048576 kB")));
    // Building AppState alone must start the performance monitor and take a first sample, as the
    // 16% since-boot load and the active timer show.
    AppState state(fixture.services());
    const PerformanceMonitor *monitor = state.monitors()->performance();
    QCOMPARE(monitor->cpuUsage(), 16.0);
    QCOMPARE(monitor->memoryTotal(), 16 * GiB);
    QVERIFY(monitor->timer() && monitor->timer()->isActive());
}

void PerformanceMonitorTest::processStatLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("ticks"); // -1: does not parse
    // The result is user plus system ticks, 120 + 30 = 150.
    QTest::newRow("plain") << processStat(7, "firefox-esr", 120, 30) << "firefox-esr" << qint64(150);
    QTest::newRow("spaces and parentheses in the name")
        << processStat(8, "Web (Content) x", 5, 6) << "Web (Content) x" << qint64(11);
    // The name is taken up to the last ')' in the line, so parentheses and digits inside it
    // survive.
    QTest::newRow("a closing parenthesis last in the name")
        << processStat(9, "odd) 1 2 3", 1, 1) << "odd) 1 2 3" << qint64(2);
    // Fewer fields than the tick columns need, no parenthesised name, or a negative tick count
    // each make the parse return nothing.
    QTest::newRow("cut short") << QByteArray("10 (short) S 1 1 1") << QString() << qint64(-1);
    QTest::newRow("no name") << QByteArray("11 short S 1 1 1 0 -1 0 0 0 0 0 5 5") << QString() << qint64(-1);
    QTest::newRow("negative ticks") << QByteArray("12 (x) S 1 1 1 0 -1 0 0 0 0 0 -5 5 0 0") << QString() << qint64(-1);
}

void PerformanceMonitorTest::processStatLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(qint64, ticks);
    const std::optional<std::pair<QString, quint64>> parsed = parseProcessStat(line);
    // A ticks value of -1 in the data means "expect no result", so it is checked against
    // has_value().
    QCOMPARE(parsed.has_value(), ticks >= 0);
    if (parsed) {
        QCOMPARE(parsed->first, name);
        QCOMPARE(qint64(parsed->second), ticks);
    }
}

// Shares of the ticks that passed between two samples, the largest first;
// memory by resident size; what cannot be read is passed over, and a pid
// taken by another program does not inherit its ticks.
void PerformanceMonitorTest::topProcessesBetweenSamples()
{
    FixturePlatform fixture;
    // Memory sizes are resident pages times the page size, so the expected byte values scale with
    // this host's page size.
    const qint64 page = systemPageSize();
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat("1000 0 0 9000")));
    QVERIFY(writeProcess(fixture, 10, "compiler", 500, 1000));
    QVERIFY(writeProcess(fixture, 11, "browser", 300, 90000));
    QVERIFY(writeProcess(fixture, 12, "editor", 100, 5000));
    QVERIFY(writeProcess(fixture, 13, "reused", 900, 10));
    // kthreadd has parseable ticks but zero resident pages in statm. It is absent from both
    // rankings below.
    QVERIFY(writeSystemFile(fixture, "/proc/2/stat", processStat(2, "kthreadd", 50, 0)));
    QVERIFY(writeSystemFile(fixture, "/proc/2/statm", "0 0 0 0 0 0 0\n"));
    // An unparseable stat drops pid 14, and the "self" entry is not listed either.
    QVERIFY(writeSystemFile(fixture, "/proc/14/stat", "garbage"));
    QVERIFY(writeSystemFile(fixture, "/proc/14/statm", "1 1 1 1 0 1 0\n"));
    QVERIFY(writeSystemFile(fixture, "/proc/self/stat", processStat(99, "self", 1, 1)));

    TopProcesses top(fixture.services());
    QSignalSpy cpuChanged(&top, &TopProcesses::byCpuChanged);
    top.update();
    // One sample gives no shares yet.
    QVERIFY(top.byCpu().isEmpty());
    // Ordered by resident pages: 90000, 5000, 1000, 10.
    QCOMPARE(namesOf(top.byMemory()), (QStringList{"browser", "editor", "compiler", "reused"}));
    QCOMPARE(top.byMemory().first().toMap().value("memory").toLongLong(), 90000 * page);

    // 1000 ticks pass: the compiler takes 400, the editor 100, the browser
    // none; pid 13 is another program now.
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat("1500 0 0 9500")));
    // The system total moves by 500 + 500 = 1000 ticks. The compiler gains 400 (40%), the editor
    // 100 (10%), and the browser's unchanged 300 gives 0%.
    QVERIFY(writeProcess(fixture, 10, "compiler", 900, 1000));
    QVERIFY(writeProcess(fixture, 12, "editor", 200, 5000));
    // The name at pid 13 changes, so its 950 ticks are not measured against reused's 900 and it
    // does not appear in this ranking.
    QVERIFY(writeProcess(fixture, 13, "newcomer", 950, 10));
    top.update();
    QCOMPARE(namesOf(top.byCpu()), (QStringList{"compiler", "editor", "browser"}));
    QCOMPARE(top.byCpu()[0].toMap().value("cpu").toDouble(), 40.0);
    QCOMPARE(top.byCpu()[1].toMap().value("cpu").toDouble(), 10.0);
    QCOMPARE(top.byCpu()[2].toMap().value("cpu").toDouble(), 0.0);
    QCOMPARE(cpuChanged.count(), 1);

    // The same shares again: nothing is announced.
    QVERIFY(writeSystemFile(fixture, "/proc/stat", stat("2000 0 0 10000")));
    QVERIFY(writeProcess(fixture, 10, "compiler", 1300, 1000));
    QVERIFY(writeProcess(fixture, 12, "editor", 300, 5000));
    QVERIFY(writeProcess(fixture, 13, "newcomer", 950, 10));
    top.update();
    // Newcomer now has an earlier sample, so it joins with 0%. The list differs from the last one,
    // so one more signal is counted.
    QCOMPARE(namesOf(top.byCpu()), (QStringList{"compiler", "editor", "browser", "newcomer"}));
    QCOMPARE(cpuChanged.count(), 2);
    // No ticks passed: there are no shares to show.
    top.update();
    // The files are unchanged, so the system total did not move. The ranking is emptied, and that
    // change is announced as well.
    QVERIFY(top.byCpu().isEmpty());
    QCOMPARE(cpuChanged.count(), 3);
}

// Runs the tests without a GUI application. The moc include supplies the meta-object code for the
// test class defined in this file.
QTEST_GUILESS_MAIN(PerformanceMonitorTest)
#include "tst_performance.moc"
