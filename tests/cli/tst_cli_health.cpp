#include "cli/Commands.h"
#include "support/CliRun.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace nuvrel;
using testing::CliRun;
using testing::runCli;

// `nuvrel-cli health`: the disk, memory and battery readings of a fixture
// machine reach the verdict and the recommendation. The home folder is a
// tmpfs of a chosen size, so the free space is known.
class CliHealthTest : public QObject
{
    Q_OBJECT
private slots:
    void verdict_data();
    void verdict();
    void textReport();
    void unreadDiskIsAnError();
};

namespace {

// 16 GiB of memory with the given GiB free (nothing inactive or reclaimable).
QByteArray meminfo(int freeGiB)
{
    return "MemTotal: 16777216 kB\nMemFree: " + QByteArray::number(freeGiB * 1048576)
        + " kB\nInactive(file): 0 kB\nSReclaimable: 0 kB\n";
}

// An internal battery of 5000 mAh design capacity worn down to fullMah.
bool writeBattery(const QByteArray &systemRoot, int fullMah)
{
    const QByteArray battery = systemRoot + "/sys/class/power_supply/BAT0/";
    return testing::writeFile(battery + "type", "Battery\n") && testing::writeFile(battery + "capacity", "64\n")
        && testing::writeFile(battery + "status", "Discharging\n")
        && testing::writeFile(battery + "cycle_count", "100\n")
        && testing::writeFile(battery + "charge_full_design", "5000000\n")
        && testing::writeFile(battery + "charge_full", QByteArray::number(fullMah * 1000) + '\n');
}

} // namespace

void CliHealthTest::verdict_data()
{
    QTest::addColumn<QByteArray>("diskSize");
    QTest::addColumn<int>("memoryFreeGiB");
    QTest::addColumn<int>("batteryFullMah"); // 0: a desktop without a battery
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("module");

    QTest::newRow("healthy desktop") << QByteArray("40g") << 10 << 0 << "Good"
                                     << "Your computer is healthy!"
                                     << "Smart Care";
    QTest::newRow("20 GiB free is fair") << QByteArray("20g") << 10 << 0 << "Fair"
                                         << "Your computer is healthy!"
                                         << "Smart Care";
    QTest::newRow("medium pressure and a fair battery") << QByteArray("40g") << 4 << 3750 << "Fair"
                                                        << "Your computer is healthy!"
                                                        << "Smart Care";
    QTest::newRow("high pressure") << QByteArray("40g") << 2 << 4800 << "Poor"
                                   << "Memory pressure is high."
                                   << "Performance";
    QTest::newRow("worn battery") << QByteArray("40g") << 10 << 3000 << "Poor"
                                  << "Battery health is declining."
                                  << "Performance";
    QTest::newRow("small disk comes first") << QByteArray("8m") << 2 << 3000 << "Poor"
                                            << "You are low on disk space."
                                            << "My Clutter";
}

void CliHealthTest::verdict()
{
    QFETCH(QByteArray, diskSize);
    QFETCH(int, memoryFreeGiB);
    QFETCH(int, batteryFullMah);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(QString, module);

    FixturePlatform platform;
    QVERIFY(testing::writeFile(platform.systemRoot() + "/proc/meminfo", meminfo(memoryFreeGiB)));
    if (batteryFullMah > 0)
        QVERIFY(writeBattery(platform.systemRoot(), batteryFullMah));
    const testing::ScopedMount disk = testing::ScopedMount::tmpfs(platform.home(), diskSize);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs privileges");

    const CliRun run = runCli({"health", "--json"}, platform.home(), platform.systemRoot());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value("status").toString(), status);
    const QJsonObject recommendation = json.value("recommendation").toObject();
    QCOMPARE(recommendation.value("message").toString(), message);
    QCOMPARE(recommendation.value("module").toString(), module);
    QCOMPARE(json.value("batteryLevel").toInt(), batteryFullMah > 0 ? 64 : -1);
    QVERIFY(json.value("totalDiskSpace").toInteger() > 0);
    QVERIFY(json.value("freeDiskSpace").toInteger() <= json.value("totalDiskSpace").toInteger());
}

void CliHealthTest::textReport()
{
    FixturePlatform platform;
    QVERIFY(testing::writeFile(platform.systemRoot() + "/proc/meminfo", meminfo(4)));
    QVERIFY(writeBattery(platform.systemRoot(), 3750));
    const testing::ScopedMount disk = testing::ScopedMount::tmpfs(platform.home(), "20g");
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs privileges");

    const CliRun run = runCli({"health"}, platform.home(), platform.systemRoot());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out,
             QString("Computer Health  Fair\n"
                     "Free disk space  20.0 GB\n"
                     "Memory pressure  Medium\n"
                     "Battery health   Fair\n"
                     "Recommendation   Your computer is healthy!\n"
                     "                 Run Smart Care (Smart Care)\n"));
}

// A disk that cannot be read must not pass for a full one.
void CliHealthTest::unreadDiskIsAnError()
{
    FixturePlatform platform;
    PlatformServices services = platform.services();
    services.locations = Locations::at(platform.root() + "/no-such-home", platform.systemRoot());
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    cli::CommandContext context{services, true, outStream, errStream};
    QCOMPARE(cli::healthCommand().run(context, cli::ParsedArguments()), int(cli::exitFailure));
    QVERIFY(out.isEmpty());
    QVERIFY2(err.startsWith("nuvrel-cli health: cannot read the volume"), qPrintable(err));
}

QTEST_GUILESS_MAIN(CliHealthTest)
#include "tst_cli_health.moc"
