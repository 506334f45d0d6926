#include "platform/PathsInUse.h"
#include "platform/TempEntryCheck.h"
#include "platform/TmpfilesAges.h"
#include "scanners/CacheScanner.h"
#include "support/FileFixture.h"
#include "support/FixedClock.h"
#include "support/ScanFixture.h"
#include "support/SystemRootFixture.h"

#include <QProcess>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;
using namespace nuvrel::test;

namespace {

constexpr qint64 kMB = 1'000'000;
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kDay = 24 * kHour;

using AgeMap = QMap<QByteArray, std::optional<qint64>>;
using FileMap = QMap<QByteArray, QByteArray>;

// A home and a system root whose /proc is this machine's, with /tmp and
// /var/tmp; the clock stands wherever a test puts it.
struct Fixture : HomeAndRoot
{
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime::currentDateTimeUtc());

    Fixture()
    {
        testing::makeLink("/proc", root + "/proc");
        testing::makeFolder(root + "/tmp");
        testing::makeFolder(root + "/var/tmp");
    }
    Locations locations() const { return Locations::at(home, root); }
    // The temporary findings of a junk scan made `ahead` milliseconds from
    // now, as paths relative to the system root.
    QStringList offered(qint64 ahead = 0) const
    {
        clock->setNow(QDateTime::currentDateTimeUtc().addMSecs(ahead));
        PlatformServices platform = services();
        platform.clock = clock;
        QStringList paths;
        for (const CleanableItem &item : CacheScanner(platform).scanJunk()) {
            if (item.category == Category::temp)
                paths << QString::fromUtf8(item.path.mid(root.size()));
        }
        paths.sort();
        return paths;
    }
    std::optional<QString> reason(const QByteArray &entry, qint64 ahead = 0) const
    {
        const QByteArray folder = entry.left(entry.lastIndexOf('/'));
        return reasonToKeepTempEntry(entry, folder, locations(), QDateTime::currentDateTimeUtc().addMSecs(ahead));
    }
};

bool setTimes(const QByteArray &path, const QDateTime &accessed, const QDateTime &modified)
{
    const timespec times[2] = {{accessed.toSecsSinceEpoch(), 0}, {modified.toSecsSinceEpoch(), 0}};
    return ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

using Reason = std::optional<QString>;

Reason because(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TempEntriesTest : public QObject
{
    Q_OBJECT
private slots:
    void ageFieldsAreRead_data();
    void ageFieldsAreRead();
    void eachPathTakesItsFirstLine_data();
    void eachPathTakesItsFirstLine();
    void configurationFilesOverrideByName_data();
    void configurationFilesOverrideByName();
    void agesAreNamedPlainly_data();
    void agesAreNamedPlainly();
    void entriesAgeOutByTheirFolder_data();
    void entriesAgeOutByTheirFolder();
    void theNewestTimeInsideCounts_data();
    void theNewestTimeInsideCounts();
    void entriesInUseByARunningProgramStay_data();
    void entriesInUseByARunningProgramStay();
    void entriesThatCannotBeCheckedStay();
    void removalCheckAnswersForOneEntry();
    void pathsInUseMatchWholeComponents();
    void socketTableGivesPaths();
};

void TempEntriesTest::ageFieldsAreRead_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<std::optional<qint64>>("age");
    const auto ms = [](qint64 value) { return std::optional<qint64>(value); };
    QTest::newRow("days") << QByteArray("10d") << ms(10 * kDay);
    QTest::newRow("weeks") << QByteArray("1w") << ms(7 * kDay);
    QTest::newRow("hours") << QByteArray("12h") << ms(12 * kHour);
    QTest::newRow("min") << QByteArray("30min") << ms(30 * 60'000);
    QTest::newRow("m is minutes") << QByteArray("30m") << ms(30 * 60'000);
    QTest::newRow("summed") << QByteArray("1h30m") << ms(kHour + 30 * 60'000);
    QTest::newRow("milliseconds") << QByteArray("500ms") << ms(500);
    QTest::newRow("bare seconds") << QByteArray("90") << ms(90'000);
    QTest::newRow("fraction") << QByteArray("1.5h") << ms(kHour * 3 / 2);
    QTest::newRow("full names") << QByteArray("2weeks1day") << ms(15 * kDay);
    QTest::newRow("zero") << QByteArray("0") << ms(0);
    QTest::newRow("first level kept") << QByteArray("~10d") << ms(10 * kDay);
    QTest::newRow("times named") << QByteArray("abcmABCM:2d") << ms(2 * kDay);
    QTest::newRow("none") << QByteArray("-") << std::optional<qint64>();
    QTest::newRow("empty") << QByteArray() << std::optional<qint64>();
    QTest::newRow("unknown unit") << QByteArray("10x") << std::optional<qint64>();
    QTest::newRow("unit first") << QByteArray("d10") << std::optional<qint64>();
    QTest::newRow("bad time letters") << QByteArray("zz:1d") << std::optional<qint64>();
    QTest::newRow("negative") << QByteArray("-5d") << std::optional<qint64>();
    QTest::newRow("too large") << QByteArray("99999999999999y") << std::optional<qint64>();
}

void TempEntriesTest::ageFieldsAreRead()
{
    QFETCH(QByteArray, field);
    QFETCH(std::optional<qint64>, age);
    QCOMPARE(parseTmpfilesAge(field), age);
}

void TempEntriesTest::eachPathTakesItsFirstLine_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<AgeMap>("ages");
    QTest::newRow("Debian's own") << QByteArray("# comment\nD /tmp 1777 root root -\n#q /var/tmp 1777 root root 30d\n")
                                  << AgeMap{{"/tmp", std::nullopt}};
    QTest::newRow("with ages") << QByteArray("q /tmp 1777 root root 10d\n\td\t/var/tmp/\t1777 root root 1w extra\n")
                               << AgeMap{{"/tmp", 10 * kDay}, {"/var/tmp", 7 * kDay}};
    QTest::newRow("modifiers") << QByteArray("D! /tmp 1777 root root 5d\ne- /var/tmp - - - 1h\n")
                               << AgeMap{{"/tmp", 5 * kDay}, {"/var/tmp", kHour}};
    QTest::newRow("first line wins") << QByteArray("q /tmp 1777 root root 1d\nq /tmp 1777 root root 2d\n")
                                     << AgeMap{{"/tmp", kDay}};
    QTest::newRow("no age field") << QByteArray("d /tmp 1777\n") << AgeMap{{"/tmp", std::nullopt}};
    QTest::newRow("quoted path") << QByteArray("q \"/tmp\" 1777 root root 3d\n") << AgeMap{{"/tmp", 3 * kDay}};
    QTest::newRow("types without an age")
        << QByteArray("x /tmp - - - 1d\nL /var/tmp - - - 1d\nr! /tmp\nXY /tmp - - - 1d\n") << AgeMap{};
    QTest::newRow("bad age") << QByteArray("q /tmp 1777 root root soon\n") << AgeMap{{"/tmp", std::nullopt}};
    QTest::newRow("relative path and noise") << QByteArray("q tmp 1777 root root 1d\n\x01\x02\n\n   \n") << AgeMap{};
}

void TempEntriesTest::eachPathTakesItsFirstLine()
{
    QFETCH(QByteArray, config);
    QFETCH(AgeMap, ages);
    QCOMPARE(parseTmpfilesAges(config), ages);
}

void TempEntriesTest::configurationFilesOverrideByName_data()
{
    QTest::addColumn<FileMap>("files"); // path under the root → content ("" for a /dev/null link)
    QTest::addColumn<qint64>("tmp");
    QTest::addColumn<qint64>("varTmp");
    QTest::newRow("no configuration: defaults") << FileMap{} << 10 * kDay << 30 * kDay;
    QTest::newRow("vendor file") << FileMap{{"/usr/lib/tmpfiles.d/tmp.conf",
                                             "q /tmp 1777 root root 2d\nq /var/tmp 1777 root root 3d\n"}}
                                 << 2 * kDay << 3 * kDay;
    QTest::newRow("no age: default") << FileMap{{"/usr/lib/tmpfiles.d/tmp.conf", "D /tmp 1777 root root -\n"}}
                                     << 10 * kDay << 30 * kDay;
    QTest::newRow("/etc replaces the same name")
        << FileMap{{"/usr/lib/tmpfiles.d/tmp.conf", "q /tmp 1777 root root 2d\n"},
                   {"/etc/tmpfiles.d/tmp.conf", "q /tmp 1777 root root 4h\n"}}
        << 4 * kHour << 30 * kDay;
    QTest::newRow("/etc masks with /dev/null")
        << FileMap{{"/usr/lib/tmpfiles.d/tmp.conf", "q /tmp 1777 root root 2d\n"}, {"/etc/tmpfiles.d/tmp.conf", ""}}
        << 10 * kDay << 30 * kDay;
    QTest::newRow("earlier name wins") << FileMap{{"/usr/lib/tmpfiles.d/tmp.conf", "q /tmp 1777 root root 2d\n"},
                                                  {"/etc/tmpfiles.d/00-mine.conf", "q /tmp 1777 root root 1w\n"},
                                                  {"/etc/tmpfiles.d/zz.conf", "q /var/tmp 1777 root root 1h\n"},
                                                  {"/etc/tmpfiles.d/notes.txt", "q /var/tmp 1777 root root 1s\n"}}
                                       << 7 * kDay << kHour;
}

void TempEntriesTest::configurationFilesOverrideByName()
{
    QFETCH(FileMap, files);
    QFETCH(qint64, tmp);
    QFETCH(qint64, varTmp);
    HomeAndRoot fixture;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (it.value().isEmpty())
            QVERIFY(testing::makeFolder(fixture.root + it.key().left(it.key().lastIndexOf('/')))
                    && testing::makeLink("/dev/null", fixture.root + it.key()));
        else
            QVERIFY(testing::writeFile(fixture.root + it.key(), it.value()));
    }
    const TempFolderAges ages = readTempFolderAges(Locations::at(fixture.home, fixture.root));
    QCOMPARE(ages.tmp, tmp);
    QCOMPARE(ages.varTmp, varTmp);
}

void TempEntriesTest::agesAreNamedPlainly_data()
{
    QTest::addColumn<qint64>("age");
    QTest::addColumn<QString>("text");
    QTest::newRow("days") << 10 * kDay << "10 days";
    QTest::newRow("one day") << kDay << "1 day";
    QTest::newRow("hours") << 36 * kHour << "36 hours";
    QTest::newRow("minutes") << 30 * 60'000LL << "30 minutes";
    QTest::newRow("seconds") << 1500LL << "2 seconds";
    QTest::newRow("one second") << 1000LL << "1 second";
}

void TempEntriesTest::agesAreNamedPlainly()
{
    QFETCH(qint64, age);
    QFETCH(QString, text);
    QCOMPARE(ageText(age), text);
}

void TempEntriesTest::entriesAgeOutByTheirFolder_data()
{
    QTest::addColumn<QByteArray>("config"); // /etc/tmpfiles.d/tmp.conf; empty: none
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<qint64>("ahead");
    QTest::addColumn<bool>("offered");
    QTest::newRow("/tmp, changed an hour ago") << QByteArray() << QByteArray("/tmp") << kHour << false;
    QTest::newRow("/tmp, 9 days") << QByteArray() << QByteArray("/tmp") << 9 * kDay << false;
    QTest::newRow("/tmp, 11 days") << QByteArray() << QByteArray("/tmp") << 11 * kDay << true;
    QTest::newRow("/var/tmp, 11 days") << QByteArray() << QByteArray("/var/tmp") << 11 * kDay << false;
    QTest::newRow("/var/tmp, 31 days") << QByteArray() << QByteArray("/var/tmp") << 31 * kDay << true;
    QTest::newRow("a line's age") << QByteArray("q /tmp 1777 root root 1h\n") << QByteArray("/tmp") << 2 * kHour
                                  << true;
    QTest::newRow("no age in the line") << QByteArray("D /tmp 1777 root root -\n") << QByteArray("/tmp") << 2 * kHour
                                        << false;
    QTest::newRow("age 0: any age") << QByteArray("q /var/tmp 1777 root root 0\n") << QByteArray("/var/tmp")
                                    << qint64(0) << true;
}

void TempEntriesTest::entriesAgeOutByTheirFolder()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, folder);
    QFETCH(qint64, ahead);
    QFETCH(bool, offered);
    Fixture fixture;
    if (!config.isEmpty())
        QVERIFY(testing::writeFile(fixture.root + "/etc/tmpfiles.d/tmp.conf", config));
    const QByteArray entry = fixture.root + folder + "/build";
    QVERIFY(writeFile(entry + "/out/data.bin", 2 * kMB));
    // Old access and modification times: the change time, which no one can
    // set back, is what the clock is measured against.
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addYears(-1);
    for (const QByteArray &path : {entry + "/out/data.bin", entry + "/out", entry})
        QVERIFY(setTimes(path, longAgo, longAgo));

    QCOMPARE(fixture.offered(ahead), offered ? QStringList{QString::fromUtf8(folder + "/build")} : QStringList());
    const Reason reason = fixture.reason(entry, ahead);
    QCOMPARE(reason.has_value(), !offered);
    if (reason && config.isEmpty())
        QCOMPARE(reason,
                 because(folder == "/tmp" ? "used or changed within the last 10 days"
                                          : "used or changed within the last 30 days"));
}

void TempEntriesTest::theNewestTimeInsideCounts_data()
{
    QTest::addColumn<QByteArray>("touched"); // relative to the entry
    QTest::addColumn<bool>("accessOnly");
    QTest::addColumn<bool>("offered");
    QTest::newRow("a deep file read a day ago") << QByteArray("a/b/c/file") << true << false;
    QTest::newRow("a deep file written a day ago") << QByteArray("a/b/c/file") << false << false;
    QTest::newRow("a link written a day ago") << QByteArray("a/link") << false << false;
    // Listing a folder moves its access time: that is no sign of use.
    QTest::newRow("a folder listed a day ago") << QByteArray("a/b") << true << true;
    QTest::newRow("a folder written a day ago") << QByteArray("a/b") << false << false;
    QTest::newRow("nothing") << QByteArray() << true << true;
}

void TempEntriesTest::theNewestTimeInsideCounts()
{
    QFETCH(QByteArray, touched);
    QFETCH(bool, accessOnly);
    QFETCH(bool, offered);
    Fixture fixture;
    const QByteArray entry = fixture.root + "/tmp/session";
    QVERIFY(writeFile(entry + "/a/b/c/file", 2 * kMB));
    QVERIFY(testing::makeLink("/nowhere", entry + "/a/link"));
    // Seen from 11 days on, every change time is 11 days old; the touched
    // entry then says it was used a day before that.
    const qint64 ahead = 11 * kDay;
    const QDateTime oneDayBefore = QDateTime::currentDateTimeUtc().addMSecs(ahead - kDay);
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addYears(-1);
    for (const QByteArray relative : {"a/b/c/file", "a/b/c", "a/b", "a/link", "a", ""}) {
        const QByteArray path = relative.isEmpty() ? entry : entry + '/' + relative;
        const bool isTouched = !touched.isEmpty() && touched == relative;
        QVERIFY(setTimes(path, isTouched ? oneDayBefore : longAgo, isTouched && !accessOnly ? oneDayBefore : longAgo));
    }
    QCOMPARE(fixture.offered(ahead), offered ? QStringList{"/tmp/session"} : QStringList());
}

void TempEntriesTest::entriesInUseByARunningProgramStay_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("workingFolder"); // relative to the entry; empty: the fixture's root
    QTest::newRow("a file held open") << QByteArray("exec tail -f \"$0\"") << QByteArray();
    QTest::newRow("a folder held open") << QByteArray("exec 3<\"$0\"; exec sleep 60") << QByteArray();
    QTest::newRow("working folder") << QByteArray("exec sleep 60") << QByteArray("deep");
}

void TempEntriesTest::entriesInUseByARunningProgramStay()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, workingFolder);
    Fixture fixture;
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    const QByteArray entry = fixture.root + "/tmp/live";
    QVERIFY(writeFile(entry + "/deep/log.txt", 2 * kMB));
    QVERIFY(writeFile(fixture.root + "/tmp/idle/data", 2 * kMB));
    QCOMPARE(fixture.offered(), (QStringList{"/tmp/idle", "/tmp/live"}));

    // The held path goes to the shell as its $0.
    const QByteArray held = command.contains("tail") ? entry + "/deep/log.txt" : entry + "/deep";
    QProcess holder;
    holder.setWorkingDirectory(QString::fromUtf8(workingFolder.isEmpty() ? fixture.root : entry + '/' + workingFolder));
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(command), QString::fromUtf8(held)});
    QVERIFY(holder.waitForStarted());
    const auto heldNow = [&] { return PathsInUse::read(fixture.locations()).isInUse(held); };
    QTRY_VERIFY_WITH_TIMEOUT(heldNow(), 10'000);

    QCOMPARE(fixture.offered(), QStringList{"/tmp/idle"});
    QCOMPARE(fixture.reason(entry), because("in use by a running program"));
    QCOMPARE(fixture.reason(fixture.root + "/tmp/idle"), Reason());

    holder.kill();
    QVERIFY(holder.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(!heldNow(), 10'000);
    QCOMPARE(fixture.offered(), (QStringList{"/tmp/idle", "/tmp/live"}));
}

void TempEntriesTest::entriesThatCannotBeCheckedStay()
{
    Fixture fixture;
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    QVERIFY(writeFile(fixture.root + "/tmp/locked/inner/data", 2 * kMB));
    QVERIFY(writeFile(fixture.root + "/tmp/locked/big", 2 * kMB));
    QVERIFY(writeFile(fixture.root + "/tmp/mounted/data", 2 * kMB));
    QVERIFY(writeFile(fixture.root + "/tmp/plain/data", 2 * kMB));
    QVERIFY(::chmod(fixture.root + "/tmp/locked/inner", 0) == 0);
    QVERIFY(testing::makeFolder(fixture.root + "/tmp/mounted/data-mount"));
    testing::ScopedMount mount = testing::ScopedMount::tmpfs(fixture.root + "/tmp/mounted/data-mount");
    QStringList offered;
    Reason locked;
    {
        WithoutFileAccessOverride asOrdinaryUser;
        offered = fixture.offered();
        locked = fixture.reason(fixture.root + "/tmp/locked");
    }
    QVERIFY(::chmod(fixture.root + "/tmp/locked/inner", 0755) == 0);
    QCOMPARE(locked, because("could not check every file in it"));
    if (mount.isMounted()) {
        QCOMPARE(offered, QStringList{"/tmp/plain"});
        QCOMPARE(fixture.reason(fixture.root + "/tmp/mounted"), because("a file system is mounted in it"));
    } else {
        QCOMPARE(offered, (QStringList{"/tmp/mounted", "/tmp/plain"}));
    }

    // Without a /proc to read, or with one that is not the running system's
    // (this process is not in it), nothing can be called unused.
    QVERIFY(::unlink(fixture.root + "/proc") == 0);
    QCOMPARE(fixture.offered(), QStringList());
    QCOMPARE(fixture.reason(fixture.root + "/tmp/plain"), because("could not check whether a running program uses it"));
    QVERIFY(testing::makeLink("/", fixture.root + "/proc/1/cwd"));
    QCOMPARE(fixture.offered(), QStringList());
    if (!mount.isMounted())
        QSKIP("mounting is not permitted here: the mount case was not checked");
}

void TempEntriesTest::removalCheckAnswersForOneEntry()
{
    Fixture fixture;
    QVERIFY(cleanTemporaryFilesAtAnyAge(fixture.root));
    const QByteArray tmp = fixture.root + "/tmp";
    QVERIFY(writeFile(tmp + "/mine", 10));
    QVERIFY(writeFile(tmp + "/theirs", 10));
    QCOMPARE(::lchown(tmp + "/theirs", ::geteuid() + 1000, -1), 0);
    const Locations locations = fixture.locations();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QCOMPARE(reasonToKeepTempEntry(tmp + "/mine", tmp, locations, now), Reason());
    QCOMPARE(reasonToKeepTempEntry(tmp + "/theirs", tmp, locations, now), because("belongs to another user"));
    QCOMPARE(reasonToKeepTempEntry(tmp + "/gone", tmp, locations, now), Reason());
    const Reason notShared = because("not in a shared temporary folder");
    QCOMPARE(reasonToKeepTempEntry(fixture.home + "/x", fixture.home, locations, now), notShared);
    QCOMPARE(reasonToKeepTempEntry(tmp + "/a/b", tmp, locations, now), notShared);
    QCOMPARE(reasonToKeepTempEntry(tmp + "/..", tmp, locations, now), notShared);
    QCOMPARE(reasonToKeepTempEntry(tmp, tmp, locations, now), notShared);
}

void TempEntriesTest::pathsInUseMatchWholeComponents()
{
    const PathsInUse paths({"/tmp/a-b/file", "/tmp/ab", "/tmp/x/y (deleted)", "/tmp/gone (deleted)", "/tmp/q"}, true);
    QVERIFY(!paths.isInUse("/tmp/a"));
    QVERIFY(paths.isInUse("/tmp/a-b"));
    QVERIFY(paths.isInUse("/tmp/ab"));
    QVERIFY(paths.isInUse("/tmp/x"));
    QVERIFY(paths.isInUse("/tmp/gone"));
    QVERIFY(paths.isInUse("/tmp/q"));
    QVERIFY(!paths.isInUse("/tmp/q2"));
    QVERIFY(!paths.isInUse("/tmp/z"));
}

void TempEntriesTest::socketTableGivesPaths()
{
    const QByteArray table = "Num       RefCount Protocol Flags    Type St Inode Path\n"
                             "0000000000000000: 00000002 00000000 00010000 0001 01 20001 /tmp/ssh-XYZ/agent.12\n"
                             "0000000000000000: 00000002 00000000 00010000 0001 01 20002 @/tmp/.X11-unix/X0\n"
                             "0000000000000000: 00000003 00000000 00000000 0001 03 20003\n"
                             "0000000000000000: 00000002 00000000 00010000 0001 01 20004 /tmp/with space/s\n"
                             "short line\n";
    QCOMPARE(parseUnixSocketPaths(table), (QList<QByteArray>{"/tmp/ssh-XYZ/agent.12", "/tmp/with space/s"}));
}

QTEST_GUILESS_MAIN(TempEntriesTest)
#include "tst_temp_entries.moc"
