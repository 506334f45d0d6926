/*
 * Exercises the application as an installed desktop program: the settings window's "Open at login"
 * toggle and the autostart entry it writes, a background start that is brought forward over a
 * private session bus, and the install tree, manual pages and Debian package made from the CMake
 * build directory. The static run helper starts each external tool with stdout and stderr merged
 * and a time limit. installInto performs one DESTDIR install that the two install tests share
 * through m_installRoot and m_installed, so whichever runs first pays for it. Tests that start
 * separate app processes give them a private session bus or none.
 */
#include "NuvrelApp.h"
#include "WindowManager.h"
#include "platform/LoginItem.h"
#include "platform/SingleInstance.h"
#include "scanners/DesktopEntry.h"
#include "support/FileFixture.h"
#include "support/PrivateSessionBus.h"
#include "support/UiFixture.h"

#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImageReader>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace nuvrel;
using namespace nuvrel::test;

// Nuvrel as an installed desktop application: the "Open at login" setting,
// a start in the background and the second start that brings the window
// forward, the installed tree and the Debian package.
class DesktopIntegrationTest : public QObject
{
    Q_OBJECT
private slots:
    void openAtLoginWritesAndRemovesTheEntry();
    void openAtLoginSaysWhyItFailed();
    void backgroundStartShowsTheWindowOnlyWhenActivated();
    void loginEntryStartsOneInstanceInANewSession();
    void installedTreeIsCompleteAndValid();
    void installedAppRunsWithoutTheBuildTree();
    void debianPackageInstallsInAThrowawayRoot();

private:
    // Runs a program to its end; its exit code, or -1 when it did not end.
    static int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                   int timeoutMs = 60000);
    // Installs the build into root (DESTDIR) under the prefix /usr, once.
    bool installInto(const QString &root);
    // Shared install root for the two install tests; it lives as long as the test object, so the
    // install done by one test is still there for the other.
    QTemporaryDir m_installRoot;
    // Set only by a successful install; after a failure it stays false, so the next caller tries
    // the install again.
    bool m_installed = false;
};

// With channels merged, output receives stdout and stderr interleaved, which is what the failure
// messages print. A crash and a timeout both give -1, so callers checking for 0 treat them alike.
int DesktopIntegrationTest::run(const QString &program, const QStringList &arguments, QByteArray *output,
                                const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so a missing tool
    // reads as -1 too; on this path output is left as it was.
    if (!process.waitForFinished(timeoutMs)) {
        // Killed and waited for, so no child process outlives the call.
        process.kill();
        process.waitForFinished();
        return -1;
    }
    // Read even after a crash, so a caller still gets the text of a failed run.
    if (output)
        *output = process.readAll();
    // A crash gives -1 even when its exit code would read 0.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The build directory and CMake command are compiled in; with DESTDIR set and prefix /usr the
// files land under root/usr.
bool DesktopIntegrationTest::installInto(const QString &root)
{
    // After one success every later call returns true at once, whatever root it is given.
    if (m_installed)
        return true;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), root);
    QByteArray output;
    m_installed = run(QStringLiteral(NUVREL_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(NUVREL_BUILD_DIR), QStringLiteral("--prefix"),
                       QStringLiteral("/usr")},
                      &output, environment)
        == 0;
    // The CMake output is printed only on failure, as the reason.
    if (!m_installed)
        qWarning("%s", output.constData());
    return m_installed;
}

// Ticking the toggle must write the autostart entry with a background start line, and unticking it
// must delete the entry.
void DesktopIntegrationTest::openAtLoginWritesAndRemovesTheEntry()
{
    UiFixture fixture;
    QVERIFY(fixture.start());
    fixture.app().windows().openSettings();
    QQuickWindow *settings = fixture.app().windows().settingsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    QQuickItem *toggle = findItem(settings, QStringLiteral("openAtLoginToggle"));
    QVERIFY(toggle);
    QCOMPARE(toggle->property("text").toString(), QStringLiteral("Open at login"));
    QVERIFY(!toggle->property("checked").toBool());
    // The entry lives under the fixture's home, not the real home folder of whoever runs the
    // tests.
    const QByteArray entry = fixture.home() + "/.config/autostart/nuvrel.desktop";

    click(toggle);
    QVERIFY(toggle->property("checked").toBool());
    // The whole line, newline included, must match, so an extra argument after --background fails
    // the check.
    QVERIFY(testing::readFile(entry).contains("Exec=" + nuvrelExecutable() + " --background\n"));

    click(toggle);
    QVERIFY(!toggle->property("checked").toBool());
    QVERIFY(!testing::entryExists(entry));
}

// A failed write must leave the toggle unticked and show a readable reason instead.
void DesktopIntegrationTest::openAtLoginSaysWhyItFailed()
{
    UiFixture fixture;
    // A plain file sits where the autostart folder belongs, so creating the entry inside it has to
    // fail; it is written before the app starts.
    QVERIFY(testing::writeFile(fixture.home() + "/.config/autostart", "a file where the folder goes"));
    QVERIFY(fixture.start());
    fixture.app().windows().openSettings();
    QQuickWindow *settings = fixture.app().windows().settingsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    QQuickItem *toggle = findItem(settings, QStringLiteral("openAtLoginToggle"));
    QVERIFY(toggle);

    click(toggle);
    // The toggle springs back rather than showing a setting that was not saved.
    QVERIFY(!toggle->property("checked").toBool());
    QCOMPARE(findItem(settings, QStringLiteral("openAtLoginText"))->property("text").toString(),
             QStringLiteral("Could not add Nuvrel to the programs that start at login."));
}

// A background start keeps the main window hidden until a second start asks the first one to show
// it.
void DesktopIntegrationTest::backgroundStartShowsTheWindowOnlyWhenActivated()
{
    PrivateSessionBus bus;
    QVERIFY2(bus.isRunning(), qPrintable(bus.errorString()));
    UiFixture fixture;
    // The app is started in background mode instead of through fixture.start().
    QVERIFY(fixture.makeApp().start(NuvrelApp::StartMode::background));
    // The test itself claims the single-instance name on the private bus and connects the
    // activation request to NuvrelApp::activate.
    SingleInstance running(bus.connect(QStringLiteral("running")));
    QCOMPARE(running.claim(), SingleInstance::Claim::claimed);
    connect(&running, &SingleInstance::activationRequested, &fixture.app(), &NuvrelApp::activate);
    QQuickWindow *main = fixture.app().windows().mainWindow();
    QVERIFY(main);
    // A short wait gives a delayed show the chance to happen before the window is checked as
    // hidden.
    QTest::qWait(200);
    QVERIFY(!main->isVisible());
    // With quitting on the last closed window turned off, the hidden app keeps running.
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());

    // What a second start does.
    SingleInstance second(bus.connect(QStringLiteral("second")));
    // A second connection finds the name taken, which is the case in which a second start hands
    // over to the first.
    QCOMPARE(second.claim(), SingleInstance::Claim::heldByAnother);
    QVERIFY(second.activateRunning());
    // Activation goes over the bus, so the window appears only after the event loop has run; QTRY
    // keeps polling.
    QTRY_VERIFY(main->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(main));

    // Minimised, it comes back.
    main->showMinimized();
    // Activating a minimised window must clear its minimised state, not just keep it visible.
    QVERIFY(second.activateRunning());
    QTRY_VERIFY(!(main->windowStates() & Qt::WindowMinimized));
    QVERIFY(main->isVisible());
}

// Runs the exact command the login entry holds, against a private bus, and checks that later
// starts exit while the first keeps the single-instance name.
void DesktopIntegrationTest::loginEntryStartsOneInstanceInANewSession()
{
    PrivateSessionBus bus;
    QVERIFY2(bus.isRunning(), qPrintable(bus.errorString()));
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const Locations locations = Locations::at(QFile::encodeName(home.path()));
    // Writes the entry into a temporary home, pointing at the built app.
    QVERIFY(LoginItem::enable(locations, NUVREL_APP_PATH));

    // The session reads the entry and runs its command line.
    const std::optional<DesktopEntry> entry = parseDesktopEntry(testing::readFile(LoginItem::path(locations)));
    QVERIFY(entry && entry->exec);
    const std::optional<QStringList> words = execArguments(*entry->exec);
    QVERIFY(words && words->size() == 2);
    const std::optional<QString> program = words->first();
    QCOMPARE(program, std::optional<QString>(QStringLiteral(NUVREL_APP_PATH)));
    const QStringList arguments = words->mid(1);
    QCOMPARE(arguments, QStringList{QStringLiteral("--background")});

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All of these point at the private bus and the temporary home, so the started app reaches
    // neither the user's session nor the user's settings.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(*program, arguments);
    QVERIFY(first.waitForStarted());
    QDBusConnection probe = bus.connect(QStringLiteral("probe"));
    // Up to 20 s for the first instance to register its name, which shows it has reached the point
    // where it claims the name.
    QTRY_VERIFY_WITH_TIMEOUT(probe.interface()->isServiceRegistered(QLatin1String(SingleInstance::serviceName)), 20000);
    QVERIFY(first.state() == QProcess::Running);
    // The unique bus name of the first instance; it must still own the name after the later
    // starts.
    const QString owner = probe.interface()->serviceOwner(QLatin1String(SingleInstance::serviceName)).value();

    // Started again from the menu, and again at login: both leave at once
    // and the first stays.
    for (const QStringList &again : {QStringList(), QStringList{QStringLiteral("--background")}}) {
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(run(*program, again, nullptr, environment, 20000), 0);
        QVERIFY(timer.elapsed() < 10000);
        QVERIFY(first.state() == QProcess::Running);
    }
    // The owner is the same unique name, so the name never passed to a later start.
    QCOMPARE(probe.interface()->serviceOwner(QLatin1String(SingleInstance::serviceName)).value(), owner);

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    // Compared with 0, so an instance that does not end normally on SIGTERM fails here.
    QCOMPARE(first.exitCode(), 0);
}

// The installed tree must hold exactly the expected files, and the desktop entry, metadata and
// login entry must pass the standard validators.
void DesktopIntegrationTest::installedTreeIsCompleteAndValid()
{
    QVERIFY(m_installRoot.isValid());
    QVERIFY(installInto(m_installRoot.path()));
    // Expected paths are relative to this usr folder.
    const QString usr = m_installRoot.filePath(QStringLiteral("usr"));
    QStringList expected{
        QStringLiteral("bin/nuvrel"),
        QStringLiteral("bin/nuvrel-cli"),
        QStringLiteral("share/applications/org.nuvrel.Nuvrel.desktop"),
        QStringLiteral("share/metainfo/org.nuvrel.Nuvrel.metainfo.xml"),
        QStringLiteral("share/icons/hicolor/scalable/apps/org.nuvrel.Nuvrel.svg"),
        QStringLiteral("share/man/man1/nuvrel.1.gz"),
        QStringLiteral("share/man/man1/nuvrel-cli.1.gz"),
        QStringLiteral("share/bash-completion/completions/nuvrel-cli"),
        QStringLiteral("share/zsh/vendor-completions/_nuvrel-cli"),
    };
    // Each PNG icon is listed and its real pixel size is read: size 48 gives
    // share/icons/hicolor/48x48/apps/org.nuvrel.Nuvrel.png and must be 48×48.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString icon = QStringLiteral("share/icons/hicolor/%1x%1/apps/org.nuvrel.Nuvrel.png").arg(size);
        expected << icon;
        QCOMPARE(QImageReader(usr + u'/' + icon).size(), QSize(size, size));
    }
    QStringList installed;
    // Every file under usr, with the leading "usr/" removed by dropping usr.size()+1 characters.
    for (QDirIterator it(usr, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        installed << it.next().mid(usr.size() + 1);
    installed.sort();
    // Both lists are sorted, so directory walk order does not matter, and a missing or extra file
    // makes the comparison fail.
    expected.sort();
    QCOMPARE(installed, expected);

    // The menu entry, the metadata and the icon together, as software
    // centres read them; and the entry "Open at login" writes.
    QByteArray output;
    QCOMPARE(
        run(QStringLiteral("desktop-file-validate"), {usr + "/share/applications/org.nuvrel.Nuvrel.desktop"}, &output),
        0);
    // desktop-file-validate can exit 0 while printing problems, so its output is searched for
    // "error" as well.
    QVERIFY2(!output.contains("error"), output.constData());
    // --no-net keeps appstreamcli from fetching anything, so the check does not depend on the
    // network.
    QVERIFY2(run(QStringLiteral("appstreamcli"),
                 {QStringLiteral("validate"), QStringLiteral("--no-net"),
                  usr + "/share/metainfo/org.nuvrel.Nuvrel.metainfo.xml"},
                 &output)
                 == 0,
             output.constData());
    QVERIFY2(run(QStringLiteral("appstreamcli"),
                 {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), m_installRoot.path()}, &output)
                 == 0,
             output.constData());
    // The login entry is written under the install root's home folder, with the installed
    // program's path.
    const Locations fixture = Locations::at(QFile::encodeName(m_installRoot.filePath(QStringLiteral("home"))));
    QVERIFY(LoginItem::enable(fixture, "/usr/bin/nuvrel"));
    QVERIFY2(run(QStringLiteral("desktop-file-validate"), {QFile::decodeName(LoginItem::path(fixture))}, &output) == 0,
             output.constData());
    // output was overwritten by the last run, so this checks only the login entry's validation.
    QVERIFY2(!output.contains("error"), output.constData());
}

// Runs the installed programs with the build and source trees hidden, then checks that every
// option in the app's help appears in its manual page.
void DesktopIntegrationTest::installedAppRunsWithoutTheBuildTree()
{
    QVERIFY(m_installRoot.isValid());
    QVERIFY(installInto(m_installRoot.path()));
    // The trailing slash lets program names be appended directly.
    const QString bin = m_installRoot.filePath(QStringLiteral("usr/bin/"));
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // Owner-only permissions, as the XDG base directory rules require for a runtime directory.
    QVERIFY(
        QDir(scratch.path()).mkdir(QStringLiteral("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("runtime")));
    // Without a session bus address, the app finds no session bus here.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    // In a mount namespace of its own the build and source trees are empty
    // folders, and the programs start from another folder.
    const auto withoutBuildTree = [&](const QStringList &command, QByteArray *output) {
        return run(QStringLiteral("unshare"),
                   QStringList{QStringLiteral("--map-root-user"), QStringLiteral("--mount"), QStringLiteral("sh"),
                               QStringLiteral("-c"),
                               QStringLiteral("mount -t tmpfs tmpfs \"$1\" && mount -t tmpfs tmpfs \"$2\" && "
                                              "test ! -e \"$1/CMakeCache.txt\" && cd / && shift 2 && exec \"$@\""),
                               QStringLiteral("sh"), QStringLiteral(NUVREL_BUILD_DIR),
                               QStringLiteral(NUVREL_SOURCE_DIR)}
                       + command,
                   output, environment);
    };
    QByteArray output;
    QCOMPARE(withoutBuildTree({bin + "nuvrel-cli", QStringLiteral("--help")}, &output), 0);
    QVERIFY2(output.startsWith("Usage: nuvrel-cli COMMAND"), output.constData());
    QByteArray help;
    // The app's help text is kept in help, because its options are compared with the manual below.
    QCOMPARE(withoutBuildTree({bin + "nuvrel", QStringLiteral("--help")}, &help), 0);
    QVERIFY2(help.contains("--background"), help.constData());
    // Still running when the time is up (timeout's 124): the interface loaded.
    QCOMPARE(
        withoutBuildTree(
            {QStringLiteral("timeout"), QStringLiteral("4"), bin + "nuvrel", QStringLiteral("--background")}, &output),
        124);
    // "rror" matches both "Error" and "error".
    QVERIFY2(!output.contains("rror"), output.constData());

    // Every option of the app's help is in its manual page.
    const QString page = m_installRoot.filePath(QStringLiteral("usr/share/man/man1/nuvrel.1.gz"));
    QByteArray manual;
    // A wide page keeps man from wrapping or hyphenating lines, which could split an option name.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("1000"));
    // -l renders this file rather than searching the installed manual path, and -E ascii keeps
    // hyphens as plain '-'.
    QCOMPARE(run(QStringLiteral("man"), {QStringLiteral("-E"), QStringLiteral("ascii"), QStringLiteral("-l"), page},
                 &manual, environment),
             0);
    // Matches "--" followed by lowercase letters and hyphens, so "--background" and "--help" both
    // count; only --help-all is exempt.
    static const QRegularExpression option(QStringLiteral("--[a-z-]+"));
    for (auto match = option.globalMatch(QString::fromUtf8(help)); match.hasNext();) {
        const QString name = match.next().captured();
        if (name != QStringLiteral("--help-all"))
            QVERIFY2(manual.contains(name.toUtf8()), qPrintable(name));
    }
}

// Builds the .deb with CPack, checks its Depends field, installs it into an empty dpkg root and
// runs the installed tools from there.
void DesktopIntegrationTest::debianPackageInstallsInAThrowawayRoot()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    // Up to 240 s, because CPack builds the whole package.
    QVERIFY2(run(QStringLiteral(NUVREL_CPACK_COMMAND),
                 {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                  QStringLiteral(NUVREL_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), work.path()},
                 &output, QProcessEnvironment::systemEnvironment(), 240000)
                 == 0,
             output.constData());
    qInfo("cpack took %lld ms", timer.elapsed());
    // The file name is formed from the compiled-in version and the amd64 architecture.
    const QString deb = work.filePath(QStringLiteral("nuvrel_" NUVREL_VERSION "_amd64.deb"));
    QVERIFY2(QFile::exists(deb), output.constData());

    // dpkg-shlibdeps named the libraries, and the run-time QML modules are there.
    QByteArray depends;
    QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Depends")}, &depends), 0);
    // Each name must appear as a substring of the Depends field.
    for (const char *package : {"libc6", "libqt6core6", "libqt6quick6", "libplist", "libheif1",
                                "qml6-module-qtquick-controls", "qt6-qpa-plugins"})
        QVERIFY2(depends.contains(package), depends.constData());

    // Into a root of its own, with an empty package database: its
    // dependencies are the host's, not the throwaway root's.
    const QString root = work.filePath(QStringLiteral("root"));
    // These folders and an empty status file make an empty package database under root.
    for (const char *folder : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"})
        QVERIFY(QDir().mkpath(root + u'/' + QLatin1String(folder)));
    QFile status(root + QStringLiteral("/var/lib/dpkg/status"));
    QVERIFY(status.open(QIODevice::WriteOnly));
    status.close();
    // --force-depends is needed because the empty database holds none of the dependencies;
    // --force-script-chrootless runs the package scripts without chrooting into root.
    QVERIFY2(run(QStringLiteral("dpkg"),
                 {QStringLiteral("--root=") + root, QStringLiteral("--force-depends"),
                  QStringLiteral("--force-script-chrootless"), QStringLiteral("--install"), deb},
                 &output)
                 == 0,
             output.constData());
    QByteArray files;
    QCOMPARE(run(QStringLiteral("dpkg"),
                 {QStringLiteral("--root=") + root, QStringLiteral("--listfiles"), QStringLiteral("nuvrel")}, &files),
             0);
    for (const char *file :
         {"/usr/bin/nuvrel", "/usr/bin/nuvrel-cli", "/usr/share/applications/org.nuvrel.Nuvrel.desktop",
          "/usr/share/metainfo/org.nuvrel.Nuvrel.metainfo.xml",
          "/usr/share/icons/hicolor/48x48/apps/org.nuvrel.Nuvrel.png", "/usr/share/man/man1/nuvrel-cli.1.gz",
          "/usr/share/bash-completion/completions/nuvrel-cli"})
        QVERIFY2(files.contains(QByteArray(file) + '\n'), files.constData());
    QVERIFY(!files.contains("/usr/local"));
    // The CLI from the unpacked root runs with the host's libraries.
    QCOMPARE(run(root + QStringLiteral("/usr/bin/nuvrel-cli"), {QStringLiteral("--help")}, &output), 0);
    QVERIFY(output.startsWith("Usage: nuvrel-cli"));
    // "man nuvrel-cli", with the throwaway root's manual pages.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A pager would wait for input; cat prints the page and ends.
    environment.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    // -M limits the search to the throwaway root's manual pages.
    QCOMPARE(run(QStringLiteral("man"),
                 {QStringLiteral("-M"), root + QStringLiteral("/usr/share/man"), QStringLiteral("-E"),
                  QStringLiteral("ascii"), QStringLiteral("nuvrel-cli")},
                 &output, environment),
             0);
    QVERIFY2(output.contains("nuvrel-cli - read this computer the way Nuvrel does"), output.constData());
}

QTEST_MAIN(DesktopIntegrationTest)
#include "tst_desktop_integration.moc"
