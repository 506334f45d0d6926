#include "app/model/PreferenceKeys.h"
#include "platform/PreferencesStore.h"
#include "support/CliRun.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>

using namespace nuvrel;
using testing::CliRun;
using testing::runCliIn;

class CliNotifyTest : public QObject
{
    Q_OBJECT
private slots:
    void freshSettingsActAsTheScreenDefaults();
    void printsWhatEveryCheckWouldPost();
};

namespace {

QByteArray settingsFile(const QByteArray &base)
{
    return base + "/home/.config/Nuvrel/Nuvrel.conf";
}

// A machine where every background check finds something: low memory, a
// low disk (the limit is above any real disk), a Trash over the 2 GB
// fallback, a mouse at 10 %, a scan 8 days old, an application just trashed.
// Drive switches stay unwritten.
void fill(const QByteArray &base)
{
    QVERIFY(testing::writeFile(base + "/root/proc/meminfo",
                               "MemTotal: 16777216 kB\nMemFree: 0 kB\nInactive(file): 0 kB\nSReclaimable: 0 kB\n"));
    const QByteArray mouse = base + "/root/sys/class/power_supply/hid-mouse";
    QVERIFY(testing::writeFile(mouse + "/type", "Battery\n"));
    QVERIFY(testing::writeFile(mouse + "/scope", "Device\n"));
    QVERIFY(testing::writeFile(mouse + "/capacity", "10\n"));
    QVERIFY(testing::writeFile(mouse + "/model_name", "Mouse\n"));
    const QByteArray trash = base + "/home/.local/share/Trash/files";
    QVERIFY(test::writeFile(trash + "/disk.iso", (qint64(2) << 30) + 1));
    QVERIFY(testing::makeFolder(trash + "/Recent.app"));
    // Modified an hour ahead, so it stays recent however slowly the test runs.
    const timespec ahead[2] = {{0, UTIME_OMIT}, {time(nullptr) + 3600, 0}};
    QVERIFY(::utimensat(AT_FDCWD, (trash + "/Recent.app").constData(), ahead, 0) == 0);

    PreferencesStore settings(QFile::decodeName(settingsFile(base)));
    for (const PreferenceKeys::BoolKey &key :
         {PreferenceKeys::lowFreeRAM, PreferenceKeys::freeSpaceWarn, PreferenceKeys::trashSizeWarn,
          PreferenceKeys::deviceBatteryLow, PreferenceKeys::remindSmartCare, PreferenceKeys::offerUninstall})
        settings.setBool(key, true);
    settings.setString(PreferenceKeys::freeSpaceLimit, QStringLiteral("8000000000 GB"));
    settings.setDate(PreferenceKeys::lastSmartCareScan, QDateTime::currentDateTime().addDays(-8).addSecs(-60));
}

} // namespace

void CliNotifyTest::freshSettingsActAsTheScreenDefaults()
{
    // Switches never written act as the settings screen shows them: the
    // Smart Care reminder is on (and no scan was ever made), low free RAM off.
    test::FixtureFolder dir;
    QVERIFY(testing::makeFolder(dir.path() + "/home"));
    QVERIFY(testing::makeFolder(dir.path() + "/root"));
    const CliRun run = runCliIn(dir.path(), {"notify-check", "--json"});
    QCOMPARE(run.exitCode, 0);
    QStringList identifiers;
    for (const QJsonValue &value : QJsonDocument::fromJson(run.out.toUtf8()).object()["notifications"].toArray())
        identifiers << value["identifier"].toString();
    QVERIFY2(identifiers.contains("nuvrel.smartCareReminder"), qPrintable(run.out));
    QVERIFY2(!identifiers.contains("nuvrel.lowRAM"), qPrintable(run.out));
    // Reading settings writes none.
    QVERIFY(!testing::entryExists(settingsFile(dir.path())));
}

void CliNotifyTest::printsWhatEveryCheckWouldPost()
{
    test::FixtureFolder dir;
    fill(dir.path());
    const QByteArray settingsBefore = testing::readFile(settingsFile(dir.path()));

    const CliRun json = runCliIn(dir.path(), {"notify-check", "--json"});
    QCOMPARE(json.exitCode, 0);
    QStringList identifiers;
    QStringList bodies;
    for (const QJsonValue &value : QJsonDocument::fromJson(json.out.toUtf8()).object()["notifications"].toArray()) {
        identifiers << value["identifier"].toString();
        bodies << value["body"].toString();
    }
    QCOMPARE(identifiers,
             (QStringList{"nuvrel.smartCareReminder", "nuvrel.lowRAM", "nuvrel.diskSpace", "nuvrel.trashSize",
                          "nuvrel.btBattery.Mouse", "nuvrel.trashedApp.Recent"}));
    QCOMPARE(bodies[0], QStringLiteral("It's been 8 days since your last Smart Care scan."));
    QVERIFY2(bodies[2].startsWith("Only ") && bodies[2].endsWith(" free on your system disk."), qPrintable(bodies[2]));
    QCOMPARE(bodies[3], QStringLiteral("Your Trash contains 2.15 GB. Consider emptying it to free up space."));

    const CliRun text = runCliIn(dir.path(), {"notify-check"});
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.out.contains("Mouse Battery Low\n  Mouse is at 10% battery.\n  [nuvrel.btBattery.Mouse]\n"),
             qPrintable(text.out));
    // The throttle lives in memory only: a second run finds the same.
    QCOMPARE(text.out.count(QStringLiteral("\n  [")), 6);

    QCOMPARE(testing::readFile(settingsFile(dir.path())), settingsBefore);
}

QTEST_GUILESS_MAIN(CliNotifyTest)
#include "tst_cli_notify.moc"
