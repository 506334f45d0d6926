/*
 * Tests that file access times are trusted only on mounts that record them. parseMountAccessDates
 * turns mountinfo text into one MountAccessDates entry per usable line. AccessDateMounts answers,
 * for a mount id and a device, whether access times are recorded there. The two scenario tests
 * carry that answer through FileScanner and through AppState's smart care into last-accessed dates
 * and protected-clean selection. Each scenario builds its own FixturePlatform, gives a sparse
 * large file chosen times, and writes the mount table under the fixture's system root before any
 * scan.
 */
#include "app/AppState.h"
#include "platform/MountOptions.h"
#include "scanners/FileScanner.h"
#include "support/SystemRootFixture.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace nuvrel;
using namespace nuvrel::testing;

namespace {

// Two mounts of one device (a bind mount with its own options), a mount of
// another device, and lines that are not mounts.
const QByteArray kTable = "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                          "22 21 8:1 /data /srv/data rw,noatime shared:2 - ext4 /dev/sda1 rw\n"
                          "23 21 8:2 / /home rw,strictatime - ext4 /dev/sda2 rw\n"
                          "24 21 0:40 / /media/cd ro,relatime - iso9660 /dev/sr0 ro\n"
                          "garbage\n"
                          "25 21 8:3 / /broken rw,noatime no-separator ext4\n"
                          "26 21 8-4 / /bad-device rw,noatime - ext4 /dev/sda4 rw\n"
                          "x 21 8:5 / /bad-id rw,noatime - ext4 /dev/sda5 rw\n"
                          "\n";

} // namespace

class AccessDatesTest : public QObject
{
    Q_OBJECT
private slots:
    void mountTableIsParsedRobustly();
    void mountIsFoundByIdThenByDevice_data();
    void mountIsFoundByIdThenByDevice();
    void largeFilesCarryAccessDatesOnlyWhereTheMountRecordsThem_data();
    void largeFilesCarryAccessDatesOnlyWhereTheMountRecordsThem();
    void protectedCleanDoesNotTakeFilesOnNoatimeMounts_data();
    void protectedCleanDoesNotTakeFilesOnNoatimeMounts();
};

void AccessDatesTest::mountTableIsParsedRobustly()
{
    // The garbage line, the line without the " - " separator, the line whose device is not
    // major:minor and the line whose id is not a number all yield nothing, so only mounts 21 to 24
    // come back, in table order.
    const QList<MountAccessDates> mounts = parseMountAccessDates(kTable);
    QStringList described;
    for (const MountAccessDates &mount : mounts)
        described << QStringLiteral("%1 %2:%3 %4")
                         .arg(mount.mountId)
                         .arg(major(mount.device))
                         .arg(minor(mount.device))
                         .arg(mount.recordsAccess ? "records" : "does not record");
    // Mount 22 shares device 8:1 with mount 21, but its own noatime option makes it not record.
    // Mount 24 is read-only, so its relatime still counts as not recording.
    QCOMPARE(described,
             (QStringList{"21 8:1 records", "22 8:1 does not record", "23 8:2 records", "24 0:40 does not record"}));
    // A thousand empty lines followed by one unterminated 5000-byte line yields no mount at all.
    QVERIFY(parseMountAccessDates(QByteArray(1000, '\n') + QByteArray(5000, 'x')).isEmpty());
}

void AccessDatesTest::mountIsFoundByIdThenByDevice_data()
{
    QTest::addColumn<std::optional<quint64>>("mountId");
    QTest::addColumn<dev_t>("device");
    QTest::addColumn<bool>("records");
    QTest::newRow("relatime mount by id") << std::optional<quint64>(21) << makedev(8, 1) << true;
    QTest::newRow("noatime bind mount by id") << std::optional<quint64>(22) << makedev(8, 1) << false;
    // Id 99 is not in the table, so the lookup falls back to the device. Device 8:1 has both a
    // relatime mount (21) and a noatime bind mount (22), and the expected false shows that one
    // noatime mount of the device is enough to distrust it.
    QTest::newRow("id unknown: any noatime mount of the device")
        << std::optional<quint64>(99) << makedev(8, 1) << false;
    QTest::newRow("no id: strictatime device") << std::optional<quint64>() << makedev(8, 2) << true;
    QTest::newRow("read-only mount") << std::optional<quint64>(24) << makedev(0, 40) << false;
    QTest::newRow("on no listed mount") << std::optional<quint64>() << makedev(9, 9) << false;
    // Device 8:3 appears only on the line without a separator, which the parser drops, so it
    // behaves like a device on no listed mount.
    QTest::newRow("a bad line's device") << std::optional<quint64>() << makedev(8, 3) << false;
}

void AccessDatesTest::mountIsFoundByIdThenByDevice()
{
    QFETCH(std::optional<quint64>, mountId);
    QFETCH(dev_t, device);
    QFETCH(bool, records);
    // A fresh AccessDateMounts is built from the parsed table for each row; recordsAccess takes
    // the optional mount id first and the device second.
    QCOMPARE(AccessDateMounts(parseMountAccessDates(kTable)).recordsAccess(mountId, device), records);
}

void AccessDatesTest::largeFilesCarryAccessDatesOnlyWhereTheMountRecordsThem_data()
{
    QTest::addColumn<QByteArray>("options"); // of the fixture's own mount; empty: no table
    QTest::addColumn<bool>("dated");
    QTest::newRow("relatime") << QByteArray("rw,relatime") << true;
    QTest::newRow("strictatime") << QByteArray("rw,nosuid,strictatime") << true;
    QTest::newRow("noatime") << QByteArray("rw,nosuid,noatime") << false;
    QTest::newRow("no mount table") << QByteArray() << false;
}

void AccessDatesTest::largeFilesCarryAccessDatesOnlyWhereTheMountRecordsThem()
{
    QFETCH(QByteArray, options);
    QFETCH(bool, dated);
    FixturePlatform fixture;
    const QByteArray film = fixture.home() + "/Movies/film.mkv";
    QVERIFY(writeFile(film, QByteArray()));
    // Truncating the empty file to 200,000,000 bytes extends it without writing data, which puts
    // it over the 100,000,000-byte threshold passed to findLargeFiles below.
    QVERIFY(::truncate(film.constData(), 200'000'000) == 0);
    // utimensat takes the access time first and the modification time second, so atime is
    // 1,600,000,000 and mtime is 1,500,000,000. Keeping the two apart shows that lastAccessed is
    // taken from the access time.
    const timespec times[2] = {{1'600'000'000, 0}, {1'500'000'000, 0}};
    QVERIFY(::utimensat(AT_FDCWD, film.constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
    if (!options.isEmpty()) {
        // mountinfoLine describes the mount holding the film with this row's options. Writing it
        // at proc/self/mountinfo under the fixture's system root gives the scan its mount table.
        const QByteArray line = test::mountinfoLine(film, options);
        QVERIFY(!line.isEmpty());
        QVERIFY(writeFile(fixture.systemRoot() + "/proc/self/mountinfo", line));
    }

    const QList<CleanableItem> items = FileScanner(fixture.services()).findLargeFiles(100'000'000);
    QCOMPARE(items.size(), 1);
    // With no table at all the date is dropped, just as on noatime. Only a mount known to record
    // access yields a date, here UTC second 1,600,000,000.
    QCOMPARE(items[0].lastAccessed,
             dated ? std::optional(QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC)) : std::nullopt);
}

void AccessDatesTest::protectedCleanDoesNotTakeFilesOnNoatimeMounts_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<bool>("taken");
    QTest::newRow("relatime: unused for 40 days") << QByteArray("rw,relatime") << true;
    QTest::newRow("noatime: the date says nothing") << QByteArray("rw,noatime") << false;
}

void AccessDatesTest::protectedCleanDoesNotTakeFilesOnNoatimeMounts()
{
    QFETCH(QByteArray, options);
    QFETCH(bool, taken);
    FixturePlatform fixture;
    const QByteArray film = fixture.home() + "/Downloads/film.mkv";
    QVERIFY(writeFile(film, QByteArray()));
    QVERIFY(::truncate(film.constData(), 150'000'000) == 0);
    // Both times are set 40 days before the fixture clock's now rather than the real time, so the
    // age seen by protected clean is fixed at 40 days.
    const qint64 fortyDaysAgo = fixture.clock().now().addDays(-40).toSecsSinceEpoch();
    const timespec times[2] = {{fortyDaysAgo, 0}, {fortyDaysAgo, 0}};
    QVERIFY(::utimensat(AT_FDCWD, film.constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
    // Unlike the large-file test, every row here writes a table, so the outcome depends only on
    // the mount options.
    QVERIFY(writeFile(fixture.systemRoot() + "/proc/self/mountinfo", test::mountinfoLine(film, options)));

    AppState state(fixture.services());
    state.setPaceScale(0);
    // runScan is a coroutine; QCoro::waitFor drives it to completion so that the scan state holds
    // its items before selection runs.
    QCoro::waitFor(state.smartCare()->runScan());
    state.smartCare()->selectProtectedCleanItems();
    const QList<CleanableItem> &items = state.smartCare()->scanState().payload().items;
    // The file is found in both rows. Only its selection and the protected-clean size, 150,000,000
    // or 0, depend on whether the mount records access.
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].path, film);
    QCOMPARE(items[0].isSelected, taken);
    QCOMPARE(state.smartCare()->protectedCleanSize(), taken ? 150'000'000 : 0);
}

QTEST_GUILESS_MAIN(AccessDatesTest)
#include "tst_access_dates.moc"
