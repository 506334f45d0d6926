#include "app/AppState.h"
#include "platform/FileInfo.h"
#include "scanners/AppScanner.h"
#include "scanners/ApplicationKind.h"
#include "scanners/ApplicationRemoval.h"
#include "scanners/FlatpakList.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"
#include "support/ItemFields.h"
#include "support/ScanFixture.h"

#include <QCoroTask>
#include <QtTest>
#include <sys/stat.h>

using namespace nuvrel;

Q_DECLARE_METATYPE(nuvrel::ProcessResult)

namespace {

// "name|size|detail|path", the path relative to the fixture's folder.
QStringList describe(const QList<CleanableItem> &applications, const QByteArray &root)
{
    QStringList lines;
    for (const CleanableItem &application : applications) {
        lines << QStringLiteral("%1|%2|%3|%4")
                     .arg(application.name)
                     .arg(application.size)
                     .arg(application.detail, QString::fromUtf8(application.path.mid(root.size() + 1)));
    }
    return lines;
}

QByteArray flatpakProgram(const FixturePlatform &platform)
{
    return platform.systemRoot() + "/usr/bin/flatpak";
}

// An executable where the lookup through $PATH finds flatpak under the
// fixture's system root.
bool installFlatpak(const FixturePlatform &platform, const QByteArray &script = "#!/bin/sh\nexit 0\n")
{
    const QByteArray program = flatpakProgram(platform);
    return testing::writeFile(program, script) && ::chmod(program.constData(), 0755) == 0;
}

ProcessResult listed(const QByteArray &output)
{
    return FakeProcessRunner::exited(0, output);
}

} // namespace

class LinuxAppsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void appImagesAreFoundWhereTheyAreKept();
    void flatpakSizesAreReadRobustly_data();
    void flatpakSizesAreReadRobustly();
    void flatpakListSkipsLinesItCannotRead();
    void flatpakApplicationsJoinTheList();
    void failingFlatpakToolLeavesTheRestOfTheList_data();
    void failingFlatpakToolLeavesTheRestOfTheList();
    void eachKindIsRemovedItsOwnWay_data();
    void eachKindIsRemovedItsOwnWay();
    void realFlatpakToolIsAskedAndObeyed();
    void appStateUninstallsEachKindItsOwnWay();
};

void LinuxAppsTest::initTestCase()
{
    // flatpak is looked up through $PATH, under the fixture's system root.
    qputenv("PATH", "/usr/bin:/bin");
}

void LinuxAppsTest::appImagesAreFoundWhereTheyAreKept()
{
    FixturePlatform platform;
    const QByteArray home = platform.home();
    const QByteArray opt = platform.systemRoot() + "/opt";
    QVERIFY(testing::writeFile(home + "/Applications/Editor.AppImage", QByteArray(3000, 'e')));
    QVERIFY(testing::writeFile(home + "/Applications/lower.appimage", QByteArray(1000, 'l')));
    QVERIFY(testing::writeFile(home + "/.local/bin/Tool-x86_64.APPIMAGE", QByteArray(2000, 't')));
    QVERIFY(testing::writeFile(opt + "/Top.AppImage", QByteArray(5000, 'o')));
    QVERIFY(testing::writeFile(opt + "/vendor/Vendor.AppImage", QByteArray(4000, 'v')));
    // Not AppImages, or not where they are looked for.
    QVERIFY(testing::writeFile(opt + "/vendor/deeper/TooDeep.AppImage", QByteArray(10, 'x')));
    QVERIFY(testing::writeFile(home + "/Downloads/Elsewhere.AppImage", QByteArray(10, 'x')));
    QVERIFY(testing::writeFile(home + "/.local/bin/.Hidden.AppImage", QByteArray(10, 'x')));
    QVERIFY(testing::writeFile(home + "/.local/bin/script", QByteArray(10, 'x')));
    QVERIFY(testing::writeFile(home + "/.local/bin/.AppImage", QByteArray(10, 'x')));
    QVERIFY(testing::makeFolder(home + "/Applications/Unpacked.AppImage"));
    // A link is neither listed nor measured by its target, whether it names
    // an AppImage or leads to a folder full of them.
    QVERIFY(testing::makeLink(home + "/Applications/Editor.AppImage", home + "/.local/bin/editor.AppImage"));
    QVERIFY(testing::makeLink(home + "/Applications", opt + "/linked"));
    QVERIFY(testing::writeFile(opt + "/.hidden/Hidden.AppImage", QByteArray(10, 'x')));
    // A folder that cannot be read is passed over; the rest is still listed.
    QVERIFY(testing::writeFile(opt + "/locked/Locked.AppImage", QByteArray(10, 'x')));
    QVERIFY(::chmod((opt + "/locked").constData(), 0) == 0);

    QList<CleanableItem> applications;
    {
        test::WithoutFileAccessOverride asOrdinaryUser;
        applications = AppScanner(platform.services()).scanApplications();
    }
    QVERIFY(::chmod((opt + "/locked").constData(), 0755) == 0);
    QCOMPARE(describe(applications, platform.root()),
             (QStringList{"Top|5000|AppImage|system/opt/Top.AppImage",
                          "Vendor|4000|AppImage|system/opt/vendor/Vendor.AppImage",
                          "Editor|3000|AppImage|home/Applications/Editor.AppImage",
                          "Tool-x86_64|2000|AppImage|home/.local/bin/Tool-x86_64.APPIMAGE",
                          "lower|1000|AppImage|home/Applications/lower.appimage"}));
    for (const CleanableItem &application : applications) {
        QCOMPARE(application.category, Category::application);
        QCOMPARE(application.safetyLevel, SafetyLevel::safe);
        QVERIFY(!application.isSelected);
        QCOMPARE(applicationKind(application), ApplicationKind::appImage);
    }
}

void LinuxAppsTest::flatpakSizesAreReadRobustly_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("bytes"); // -1: not a size
    QTest::newRow("no-break space") << QByteArray("3.0\xc2\xa0MB") << qint64(3'000'000);
    QTest::newRow("C locale placeholder") << QByteArray("1.2?GB") << qint64(1'200'000'000);
    QTest::newRow("plain space") << QByteArray("12.5 kB") << qint64(12'500);
    QTest::newRow("no separator") << QByteArray("7MB") << qint64(7'000'000);
    QTest::newRow("bytes") << QByteArray("512 bytes") << qint64(512);
    QTest::newRow("one byte") << QByteArray("1 byte") << qint64(1);
    QTest::newRow("binary unit") << QByteArray("2.0 MiB") << qint64(2'097'152);
    QTest::newRow("decimal comma") << QByteArray("4,5 MB") << qint64(4'500'000);
    QTest::newRow("surrounding spaces") << QByteArray("  8 GB ") << qint64(8'000'000'000);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
    QTest::newRow("no number") << QByteArray("MB") << qint64(-1);
    QTest::newRow("unknown unit") << QByteArray("3 parsecs") << qint64(-1);
    QTest::newRow("negative") << QByteArray("-3 MB") << qint64(-1);
    QTest::newRow("trailing garbage") << QByteArray("3 MB extra") << qint64(-1);
    QTest::newRow("dangling decimal point") << QByteArray("3. MB") << qint64(-1);
    QTest::newRow("too large for a count") << QByteArray("99999999999 EB") << qint64(-1);
}

void LinuxAppsTest::flatpakSizesAreReadRobustly()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, bytes);
    const std::optional<qint64> parsed = parseFlatpakSize(text);
    QCOMPARE(parsed.value_or(-1), bytes);
}

void LinuxAppsTest::flatpakListSkipsLinesItCannotRead()
{
    const QByteArray output = "org.gnome.Maps\tMaps\t12.1\xc2\xa0MB\tuser\n"
                              "\n"
                              "Application ID\tName\tSize\tInstallation\n" // a heading, should one appear
                              "org.example.Short\tShort\n"
                              "org.example.Sized\tSized\tbig\tuser\n"
                              "--help\tOption\t1 MB\tuser\n"
                              "../../etc\tEscape\t1 MB\tuser\n"
                              "org.example.Custom\tCustom\t1 MB\tsdcard\n"
                              "org.mozilla.firefox\t\t250.0 MB\tsystem\r\n"
                              "org.example.Extra\tExtra\t2 kB\tuser\textra column\n"
                              "garbage without tabs";
    QStringList parsed;
    for (const FlatpakApplication &application : parseFlatpakList(output)) {
        parsed << QStringLiteral("%1|%2|%3|%4")
                      .arg(QString::fromLatin1(application.identifier), application.name)
                      .arg(application.size)
                      .arg(application.perUser ? "user" : "system");
    }
    QCOMPARE(
        parsed,
        (QStringList{"org.gnome.Maps|Maps|12100000|user",
                     // No name: the identifier stands in.
                     "org.mozilla.firefox|org.mozilla.firefox|250000000|system", "org.example.Extra|Extra|2000|user"}));
}

void LinuxAppsTest::flatpakApplicationsJoinTheList()
{
    FixturePlatform platform;
    QVERIFY(installFlatpak(platform));
    platform.processRunner().setResult(flatpakProgram(platform),
                                       listed("org.gnome.Maps\tMaps\t12.1\xc2\xa0MB\tuser\n"
                                              "org.mozilla.firefox\tFirefox\t250.0\xc2\xa0MB\tsystem\n"
                                              // A second branch of the same application.
                                              "org.gnome.Maps\tMaps\t9.0\xc2\xa0MB\tuser\n"
                                              "org.gnome.Maps\tMaps\t11.0\xc2\xa0MB\tsystem\n"));
    QVERIFY(testing::writeFile(platform.systemRoot() + "/Applications/Big.app/exe", QByteArray(20'000'000, 'b')));
    QVERIFY(testing::writeFile(platform.home() + "/Applications/Small.AppImage", QByteArray(1000, 's')));

    const QList<CleanableItem> applications = AppScanner(platform.services()).scanApplications();
    QCOMPARE(describe(applications, platform.root()),
             (QStringList{"Firefox|250000000|Flatpak (system)|system/var/lib/flatpak/app/org.mozilla.firefox",
                          QStringLiteral("Big|%1||system/Applications/Big.app")
                              .arg(AppScanner::bundleSize(platform.systemRoot() + "/Applications/Big.app")),
                          "Maps|12100000|Flatpak|home/.local/share/flatpak/app/org.gnome.Maps",
                          "Maps|11000000|Flatpak (system)|system/var/lib/flatpak/app/org.gnome.Maps",
                          "Small|1000|AppImage|home/Applications/Small.AppImage"}));
    const QList<ProcessCall> calls = platform.processRunner().calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].arguments, flatpakListArguments());
    QVERIFY(calls[0].timeout > std::chrono::milliseconds(0));
}

void LinuxAppsTest::failingFlatpakToolLeavesTheRestOfTheList_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<ProcessResult>("result");
    ProcessResult crashed;
    crashed.started = true;
    crashed.standardOutput = "org.gnome.Maps\tMaps\t12 MB\tuser\n"; // written before it died
    ProcessResult killed = crashed;
    killed.exitCode = -1;
    QTest::newRow("not installed") << false << ProcessResult{};
    QTest::newRow("could not start") << true << ProcessResult{};
    QTest::newRow("failed") << true << FakeProcessRunner::exited(1, "org.gnome.Maps\tMaps\t12 MB\tuser\n");
    QTest::newRow("crashed") << true << crashed;
    QTest::newRow("killed at the end of the wait") << true << killed;
    QTest::newRow("nothing readable") << true << listed("error: \xff\xfe\n\t\t\t\n");
}

void LinuxAppsTest::failingFlatpakToolLeavesTheRestOfTheList()
{
    QFETCH(bool, installed);
    QFETCH(ProcessResult, result);
    FixturePlatform platform;
    if (installed)
        QVERIFY(installFlatpak(platform));
    platform.processRunner().setResult(flatpakProgram(platform), result);
    QVERIFY(testing::writeFile(platform.home() + "/Applications/Kept.AppImage", QByteArray(10, 'k')));

    QCOMPARE(describe(AppScanner(platform.services()).scanApplications(), platform.root()),
             QStringList{"Kept|10|AppImage|home/Applications/Kept.AppImage"});
    QCOMPARE(platform.processRunner().calls().size(), installed ? 1 : 0);
}

void LinuxAppsTest::eachKindIsRemovedItsOwnWay_data()
{
    QTest::addColumn<QByteArray>("path"); // relative to the fixture's folder
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("flatpakExit"); // -1: flatpak not installed
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QList<QByteArray>>("flatpakArguments"); // empty: flatpak not run
    const QList<QByteArray> uninstall{"uninstall", "--noninteractive", "--user", "org.gnome.Maps"};
    QTest::newRow("bundle") << QByteArray("system/Applications/Calc.app") << QString() << 0 << true
                            << QList<QByteArray>{};
    QTest::newRow("AppImage") << QByteArray("home/Applications/Editor.AppImage") << "AppImage" << 0 << true
                              << QList<QByteArray>{};
    QTest::newRow("AppImage already gone")
        << QByteArray("home/Applications/Gone.AppImage") << "AppImage" << 0 << false << QList<QByteArray>{};
    QTest::newRow("user Flatpak") << QByteArray("home/.local/share/flatpak/app/org.gnome.Maps") << "Flatpak" << 0
                                  << true << uninstall;
    QTest::newRow("user Flatpak, uninstall fails")
        << QByteArray("home/.local/share/flatpak/app/org.gnome.Maps") << "Flatpak" << 1 << false << uninstall;
    QTest::newRow("user Flatpak, no flatpak tool") << QByteArray("home/.local/share/flatpak/app/org.gnome.Maps")
                                                   << "Flatpak" << -1 << false << QList<QByteArray>{};
    QTest::newRow("user Flatpak, not where the list puts it")
        << QByteArray("home/elsewhere/org.gnome.Maps") << "Flatpak" << 0 << false << QList<QByteArray>{};
    QTest::newRow("user Flatpak, not an identifier")
        << QByteArray("home/.local/share/flatpak/app/--all") << "Flatpak" << 0 << false << QList<QByteArray>{};
    QTest::newRow("system Flatpak") << QByteArray("system/var/lib/flatpak/app/org.gnome.Maps") << "Flatpak (system)"
                                    << 0 << false << QList<QByteArray>{};
}

void LinuxAppsTest::eachKindIsRemovedItsOwnWay()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, detail);
    QFETCH(int, flatpakExit);
    QFETCH(bool, removed);
    QFETCH(QList<QByteArray>, flatpakArguments);
    FixturePlatform platform;
    if (flatpakExit >= 0) {
        QVERIFY(installFlatpak(platform));
        platform.processRunner().setResult(flatpakProgram(platform), FakeProcessRunner::exited(flatpakExit));
    }
    CleanableItem application;
    application.path = platform.root() + '/' + path;
    application.name = QStringLiteral("App");
    application.category = Category::application;
    application.detail = detail;
    // Flatpak applications are left to the fake tool; bundles and AppImages
    // are real, except the one that vanished since the listing.
    const bool onDisk = (detail.isEmpty() || detail == "AppImage") && !path.contains("Gone");
    if (onDisk)
        QVERIFY(testing::writeFile(path.endsWith(".app") ? application.path + "/exe" : application.path, "data"));

    QCOMPARE(canRemoveApplication(application), detail != "Flatpak (system)");
    QCOMPARE(removeApplication(application, platform.services()), removed);

    QList<QList<QByteArray>> ran;
    for (const ProcessCall &call : platform.processRunner().calls())
        ran << call.arguments;
    QCOMPARE(ran, flatpakArguments.isEmpty() ? QList<QList<QByteArray>>{} : QList<QList<QByteArray>>{flatpakArguments});
    if (onDisk) {
        // Moved to the user's Trash, not deleted.
        QVERIFY(!testing::entryExists(application.path));
        QVERIFY(testing::entryExists(platform.home() + "/.local/share/Trash/files/" + fileName(application.path)));
    }
}

void LinuxAppsTest::realFlatpakToolIsAskedAndObeyed()
{
    FixturePlatform platform;
    // Records how it was run; lists one application of each installation and
    // uninstalls only the per-user one.
    QVERIFY(installFlatpak(platform,
                           "#!/bin/sh\n"
                           "echo \"$LC_ALL $*\" >> \"$(dirname \"$0\")/calls\"\n"
                           "case \"$1\" in\n"
                           "list) printf 'org.example.Editor\\tEditor\\t12.5\\302\\240MB\\tuser\\n"
                           "org.example.Viewer\\tViewer\\t1.0?GB\\tsystem\\n' ;;\n"
                           "uninstall) [ \"$4\" = org.example.Editor ] && exit 0; exit 1 ;;\n"
                           "esac\n"));
    PlatformServices services = platform.services();
    services.processRunner = std::make_shared<SystemProcessRunner>();

    const QList<CleanableItem> applications = AppScanner(services).scanApplications();
    QCOMPARE(describe(applications, platform.root()),
             (QStringList{"Viewer|1000000000|Flatpak (system)|system/var/lib/flatpak/app/org.example.Viewer",
                          "Editor|12500000|Flatpak|home/.local/share/flatpak/app/org.example.Editor"}));
    QVERIFY(!removeApplication(applications[0], services));
    QVERIFY(removeApplication(applications[1], services));
    QCOMPARE(testing::readFile(platform.systemRoot() + "/usr/bin/calls"),
             "C list --app --columns=application:f,name:f,size:f,installation:f\n"
             "C uninstall --noninteractive --user org.example.Editor\n");
}

void LinuxAppsTest::appStateUninstallsEachKindItsOwnWay()
{
    FixturePlatform platform;
    QVERIFY(installFlatpak(platform));
    platform.processRunner().setScript(flatpakProgram(platform), [](const ProcessCall &call) {
        if (call.arguments.value(0) == "list")
            return listed("org.gnome.Maps\tMaps\t30 MB\tuser\norg.mozilla.firefox\tFirefox\t20 MB\tsystem\n");
        return FakeProcessRunner::exited(0);
    });
    QVERIFY(testing::writeFile(platform.home() + "/Applications/Editor.AppImage", QByteArray(1000, 'e')));
    AppState state(platform.services());
    QCoro::waitFor(state.applications()->load());
    QList<CleanableItem> listed = state.applications()->list();
    QCOMPARE(describe(listed, platform.root()),
             (QStringList{"Maps|30000000|Flatpak|home/.local/share/flatpak/app/org.gnome.Maps",
                          "Firefox|20000000|Flatpak (system)|system/var/lib/flatpak/app/org.mozilla.firefox",
                          "Editor|1000|AppImage|home/Applications/Editor.AppImage"}));

    // The system-wide application is refused and stays listed.
    state.applications()->uninstall(listed[1].id.toString(QUuid::WithoutBraces));
    QCOMPARE(state.applications()->list(), listed);
    state.applications()->uninstall(listed[0].id.toString(QUuid::WithoutBraces));
    state.applications()->uninstall(listed[2].id.toString(QUuid::WithoutBraces));
    QCOMPARE(test::itemDifference(state.applications()->list(), {listed[1]}), QString());
    QList<QList<QByteArray>> ran;
    for (const ProcessCall &call : platform.processRunner().calls())
        ran << call.arguments;
    QCOMPARE(ran,
             (QList<QList<QByteArray>>{flatpakListArguments(),
                                       {"uninstall", "--noninteractive", "--user", "org.gnome.Maps"}}));
    QVERIFY(testing::entryExists(platform.home() + "/.local/share/Trash/files/Editor.AppImage"));
}

QTEST_GUILESS_MAIN(LinuxAppsTest)
#include "tst_linux_apps.moc"
