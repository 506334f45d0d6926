/*
 * Tests how menu applications installed as Debian packages are listed, and how they are removed
 * through PackageKit. A private session bus carries FakePackageKit, which answers Resolve and
 * RemovePackages with the signals the daemon sends. It checks and deletes dpkg file lists under
 * the fixture's system root, and records each call so the tests can check what was asked and in
 * what order. A removal is planned first, through a simulated RemovePackages that lists all that
 * would go, and only a planned, unrefused removal is then carried out for real. Other cases parse
 * dpkg status text directly, read flatpak icon exports, and cover a package manager that is
 * missing or cannot start.
 */
#include "app/AppState.h"
#include "platform/DpkgStatus.h"
#include "platform/PackageKit.h"
#include "scanners/PackagedApplications.h"
#include "support/DebianFixture.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"
#include "support/PrivateSessionBus.h"

#include <QCoroTask>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QTimer>
#include <QtTest>

using namespace nuvrel;

namespace {

const QString service = QStringLiteral("org.freedesktop.PackageKit");
const QString transactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");
// Values of PackageKit's info and exit enums that the fake puts into its Package and Finished
// signals.
constexpr uint infoInstalled = 1;
constexpr uint infoRemoving = 13;
constexpr uint exitSuccess = 1;
constexpr uint exitFailed = 2;

// "name|size|detail|icon|path", the path relative to the system root.
QStringList describe(const QList<CleanableItem> &applications, const QByteArray &systemRoot)
{
    QStringList lines;
    for (const CleanableItem &application : applications) {
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(application.name)
                     .arg(application.size)
                     .arg(application.detail, application.iconName,
                          QString::fromUtf8(application.path.mid(systemRoot.size())));
    }
    return lines;
}

// Builds a fixture application whose desktop file, display name and icon derive from the package
// name. kib is the dpkg installed size in KiB, which the listing reports in bytes: 2048 gives
// 2097152.
testing::DebianApplication application(const QByteArray &package, const QString &name, qint64 kib = 100,
                                       bool essential = false)
{
    return {package, package + ".desktop", name, QString::fromUtf8(package), kib, essential};
}

} // namespace

// PackageKit as it answers on the bus, recording what it was asked: Resolve
// finds the installed packages it knows, RemovePackages reports the package
// and its dependants and, unless simulating, removes them (their file lists
// go, so dpkg no longer knows them).
class FakePackageKit : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")

public:
    // One recorded transaction call: the method name, its filter or transaction flags, the names
    // or package ids, and, for RemovePackages, whether dependants may go too.
    struct Call
    {
        QString method;
        qulonglong flags = 0;
        QStringList arguments;
        bool allowDeps = false;
    };
    // Every call in arrival order across all transactions, for the tests to inspect.
    QList<Call> calls;
    // Root under which the fake checks and deletes dpkg list files. stateWithFake sets it before
    // any call arrives.
    QByteArray systemRoot;
    // Looked up by the plain package name, which answer cuts from the package id.
    QHash<QString, QStringList> dependants; // package → what a removal takes along
    // When set, a real removal ends with ErrorCode and a failed Finished. Simulations still
    // succeed, so planning is unaffected.
    bool failRemoval = false;

    // Builds a package id in name;version;arch;data form. answer takes the name back as the first
    // ';'-separated section.
    static QString idOf(const QString &name) { return name + QStringLiteral(";1.0;amd64;installed:debian"); }

    // Called by the transaction object with the path the call came in on. Deferring the answer
    // with a zero timer lets the method reply go out before any signal.
    void record(const Call &call, const QString &path)
    {
        calls.append(call);
        // The answers come after the reply, as the daemon sends them.
        QTimer::singleShot(0, this, [this, call, path] { answer(call, path); });
    }

public slots:
    // Each call registers the one shared transaction object at a new numbered path, /1, /2 and so
    // on. m_transactions also tells cleanup how many paths to unregister.
    QDBusObjectPath CreateTransaction()
    {
        const QString path = QStringLiteral("/%1").arg(++m_transactions);
        connection().registerObject(path, transactionInterface, m_transaction, QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }

private:
    // Signals leave through the daemon's named connection and carry the transaction's path, so a
    // client watching that transaction receives them.
    void emitSignal(const QString &path, const QString &name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, transactionInterface, name);
        signal.setArguments(arguments);
        QDBusConnection(m_connectionName).send(signal);
    }

    // For Resolve, one Package signal goes out for each name that still has a dpkg .list file. For
    // RemovePackages, one goes out for each package and its dependants, and their .list files are
    // deleted unless bit 4, simulate, is set. Both end with Finished.
    void answer(const Call &call, const QString &path)
    {
        if (call.method == QLatin1String("Resolve")) {
            for (const QString &name : call.arguments) {
                if (testing::entryExists(systemRoot + "/var/lib/dpkg/info/" + name.toUtf8() + ".list"))
                    emitSignal(path, QStringLiteral("Package"), {infoInstalled, idOf(name), QStringLiteral("s")});
            }
        } else if (failRemoval && !(call.flags & 4)) {
            // A failed real removal reports the error text and a failed exit, then returns so that
            // no success Finished follows.
            emitSignal(path, QStringLiteral("ErrorCode"), {uint(1), QStringLiteral("dpkg was interrupted")});
            emitSignal(path, QStringLiteral("Finished"), {exitFailed, uint(0)});
            return;
        } else {
            for (const QString &id : call.arguments) {
                // For example, "editor;1.0;amd64;installed:debian" gives "editor". With dependants
                // {editor-plugins}, both packages are reported.
                const QString name = id.section(QLatin1Char(';'), 0, 0);
                for (const QString &removed : QStringList{name} + dependants.value(name)) {
                    emitSignal(path, QStringLiteral("Package"), {infoRemoving, idOf(removed), QStringLiteral("s")});
                    if (!(call.flags & 4))
                        QFile::remove(
                            QString::fromUtf8(systemRoot + "/var/lib/dpkg/info/" + removed.toUtf8() + ".list"));
                }
            }
        }
        emitSignal(path, QStringLiteral("Finished"), {exitSuccess, uint(0)});
    }

public:
    // The object registered at each new transaction path, and the name of the connection the
    // signals are sent on. init sets both.
    QObject *m_transaction = nullptr;
    QString m_connectionName;
    int m_transactions = 0;
};

// The transaction object of FakePackageKit: every transaction shares it and
// tells its path by the message it received.
class FakeTransaction : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")

public:
    // Holds the daemon by reference. The test owns both objects and resets this one before the
    // daemon.
    explicit FakeTransaction(FakePackageKit &daemon) : m_daemon(daemon) {}

public slots:
    void Resolve(qulonglong filter, const QStringList &names)
    {
        // message().path() is the transaction path the call arrived on, and that is where the
        // answers must go.
        m_daemon.record({QStringLiteral("Resolve"), filter, names, false}, message().path());
    }
    // The last argument is not used by the fake.
    void RemovePackages(qulonglong flags, const QStringList &ids, bool allowDeps, bool)
    {
        m_daemon.record({QStringLiteral("RemovePackages"), flags, ids, allowDeps}, message().path());
    }

private:
    FakePackageKit &m_daemon;
};

class DebianAppsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuApplicationsOfInstalledPackagesAreListed();
    void dpkgStatusIsReadStrictly_data();
    void dpkgStatusIsReadStrictly();
    void flatpakIconsComeFromTheirExports();
    void removalShowsTheWholeListFirstThenRemoves();
    void failedRemovalSaysWhyAndKeepsTheRow();
    void essentialPackagesAreRefused_data();
    void essentialPackagesAreRefused();
    void withoutPackageKitTheRemovalSaysWhatToInstall();
    void packageKitThatCannotStartSaysWhy();

private:
    // An AppState over platform whose package manager is the fake, with the
    // applications loaded.
    std::unique_ptr<AppState> stateWithFake(const FixturePlatform &platform);
    // Asks for the removal plan of the listed application named name and
    // waits for the package manager's answer.
    QVariantMap planFor(AppState &state, const QString &name);

    // One private bus serves the whole test case, with separate connections for the fake daemon
    // and for the client under test. The daemon and transaction objects are rebuilt for each test
    // function.
    std::unique_ptr<test::PrivateSessionBus> m_bus;
    QDBusConnection m_daemonConnection{QString()};
    QDBusConnection m_clientConnection{QString()};
    std::unique_ptr<FakePackageKit> m_daemon;
    std::unique_ptr<FakeTransaction> m_transaction;
};

// Runs once. It starts the private bus and opens both connections, and a failure here stops the
// whole test case.
void DebianAppsTest::initTestCase()
{
    m_bus = std::make_unique<test::PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorString()));
    m_daemonConnection = m_bus->connect(QStringLiteral("packagekitd"));
    m_clientConnection = m_bus->connect(QStringLiteral("nuvrel"));
    QVERIFY(m_daemonConnection.isConnected() && m_clientConnection.isConnected());
}

// Before each test, a fresh fake is registered at the PackageKit object path and takes the service
// name, so recorded calls and dependants do not carry over between tests.
void DebianAppsTest::init()
{
    m_daemon = std::make_unique<FakePackageKit>();
    m_transaction = std::make_unique<FakeTransaction>(*m_daemon);
    m_daemon->m_transaction = m_transaction.get();
    m_daemon->m_connectionName = m_daemonConnection.name();
    QVERIFY(m_daemonConnection.registerObject(QStringLiteral("/org/freedesktop/PackageKit"), m_daemon.get(),
                                              QDBusConnection::ExportAllSlots));
    QVERIFY(m_daemonConnection.registerService(service));
}

// Undoes init, including every transaction path the test created, so the next init can register
// the same paths again.
void DebianAppsTest::cleanup()
{
    m_daemonConnection.unregisterService(service);
    m_daemonConnection.unregisterObject(QStringLiteral("/org/freedesktop/PackageKit"));
    for (int i = 1; i <= m_daemon->m_transactions; ++i)
        m_daemonConnection.unregisterObject(QStringLiteral("/%1").arg(i));
    // The transaction goes first because it refers to the daemon.
    m_transaction.reset();
    m_daemon.reset();
}

// Points the fake at the platform's system root, puts a PackageKit client on the private bus in
// place of the platform's, and waits until the application list has loaded.
std::unique_ptr<AppState> DebianAppsTest::stateWithFake(const FixturePlatform &platform)
{
    m_daemon->systemRoot = platform.systemRoot();
    PlatformServices services = platform.services();
    services.packageKit = std::make_shared<PackageKit>(m_clientConnection);
    auto state = std::make_unique<AppState>(services);
    QCoro::waitFor(state->applications()->load());
    return state;
}

// Plans by the item's id without braces, then polls until the plan no longer says pending.
// QTRY_VERIFY returns from its function on failure, so it needs a void function, hence the lambda.
QVariantMap DebianAppsTest::planFor(AppState &state, const QString &name)
{
    for (const CleanableItem &application : state.applications()->list()) {
        if (application.name == name) {
            state.applications()->planRemoval(application.id.toString(QUuid::WithoutBraces));
            [&] { QTRY_VERIFY(!state.applications()->removalPlan().value("pending").toBool()); }();
            return state.applications()->removalPlan();
        }
    }
    // An empty map when no listed application has that name.
    return {};
}

// Only entries shipped by an installed package are listed, with the package's installed size and
// icon.
void DebianAppsTest::menuApplicationsOfInstalledPackagesAreListed()
{
    FixturePlatform platform;
    const QByteArray root = platform.systemRoot();
    QVERIFY(installDebianApplication(root, application("gimp", "GNU Image Manipulation Program", 2048)));
    QVERIFY(installDebianApplication(root, application("vim", "Vim", 3000)));
    // Kept out: an entry the menu hides, a link, one that no package ships,
    // and one whose package was removed with its configuration kept.
    QVERIFY(testing::writeFile(root + "/usr/share/applications/hidden.desktop",
                               "[Desktop Entry]\nType=Application\nName=Hidden\nNoDisplay=true\n"));
    QVERIFY(testing::writeFile(root + "/usr/share/applications/site.desktop",
                               "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n"));
    QVERIFY(testing::writeFile(root + "/usr/share/applications/local.desktop",
                               "[Desktop Entry]\nType=Application\nName=Local\n"));
    QVERIFY(installDebianApplication(root, application("gone", "Gone")));
    const QByteArray status = root + "/var/lib/dpkg/status";
    // gone now has the status of a removed package whose configuration was kept, while its desktop
    // file and list file stay on disk.
    QVERIFY(testing::writeFile(status,
                               testing::readFile(status).replace("Package: gone\nStatus: install ok installed",
                                                                 "Package: gone\nStatus: deinstall ok config-files")));
    // The same name as the list's in another architecture's list file.
    QVERIFY(
        testing::writeFile(root + "/var/lib/dpkg/info/hidden:amd64.list", "/usr/share/applications/hidden.desktop\n"));

    // 2048 KiB gives 2097152 bytes and 3000 KiB gives 3072000 bytes.
    QCOMPARE(
        describe(listPackagedApplications(platform.services().locations), root),
        (QStringList{"GNU Image Manipulation Program|2097152|Debian package|gimp|/usr/share/applications/gimp.desktop",
                     "Vim|3072000|Debian package|vim|/usr/share/applications/vim.desktop"}));
    const Locations locations = platform.services().locations;
    // value_or("-") turns a missing answer into "-", so it fails the comparison instead of being
    // read.
    QCOMPARE(packageOfApplication(root + "/usr/share/applications/vim.desktop", locations).value_or("-"),
             QByteArray("vim"));
    QVERIFY(!packageOfApplication(root + "/usr/share/applications/local.desktop", locations));
    // Only entries of the applications folder itself stand for a package.
    QVERIFY(!packageOfApplication(root + "/var/lib/dpkg/info/vim.list", locations));
}

void DebianAppsTest::dpkgStatusIsReadStrictly_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QStringList>("expected"); // "name|bytes|essential"
    QTest::newRow("installed, with a multi-line description")
        << QByteArray("Package: a\nStatus: install ok installed\nInstalled-Size: 10\nDescription: x\n Package: b\n")
        << QStringList{"a|10240|0"};
    QTest::newRow("essential or required")
        << QByteArray("Package: coreutils\nEssential: yes\nStatus: install ok installed\n\n"
                      "Package: libc6\nPriority: required\nStatus: install ok installed\n")
        << QStringList{"coreutils|0|1", "libc6|0|1"};
    // A hold want-state still counts as installed. config-files and half-installed do not.
    QTest::newRow("not installed, half installed, on hold")
        << QByteArray("Package: a\nStatus: deinstall ok config-files\n\nPackage: b\nStatus: install reinstreq "
                      "half-installed\n\nPackage: c\nStatus: hold ok installed\n")
        << QStringList{"c|0|0"};
    // A size that cannot be parsed, is negative, or overflows becomes 0, and the package is still
    // kept.
    QTest::newRow("size that is no number, negative or too large")
        << QByteArray("Package: a\nStatus: install ok installed\nInstalled-Size: lots\n\n"
                      "Package: b\nStatus: install ok installed\nInstalled-Size: -5\n\n"
                      "Package: c\nStatus: install ok installed\nInstalled-Size: 99999999999999999999\n")
        << QStringList{"a|0|0", "b|0|0", "c|0|0"};
    // A stanza without a Package field is dropped. A line without a colon is skipped without
    // ending the stanza it is in.
    QTest::newRow("stanza without a name, lines without a colon")
        << QByteArray("Status: install ok installed\n\nnonsense\nPackage: a\nStatus: install ok installed\n")
        << QStringList{"a|0|0"};
}

void DebianAppsTest::dpkgStatusIsReadStrictly()
{
    QFETCH(QByteArray, status);
    QFETCH(QStringList, expected);
    const QHash<QByteArray, InstalledPackage> packages = parseDpkgStatus(status);
    QStringList found;
    for (const InstalledPackage &package : packages)
        found << QStringLiteral("%1|%2|%3")
                     .arg(QString::fromUtf8(package.name))
                     .arg(package.installedBytes)
                     .arg(package.essential);
    // The hash has no order, so the lines are sorted before comparing.
    found.sort();
    QCOMPARE(found, expected);
}

// Icons are keyed by the desktop file's base name from the user's and the system's flatpak
// exports. For a name found in both, the user's entry wins, so the system's system-maps icon
// loses.
void DebianAppsTest::flatpakIconsComeFromTheirExports()
{
    FixturePlatform platform;
    const Locations locations = platform.services().locations;
    const auto entry = [](const char *icon) {
        return QByteArray("[Desktop Entry]\nType=Application\nName=App\nIcon=") + icon + "\n";
    };
    QVERIFY(testing::writeFile(locations.dataHome + "/flatpak/exports/share/applications/org.gnome.Maps.desktop",
                               entry("org.gnome.Maps")));
    QVERIFY(
        testing::writeFile(platform.systemRoot() + "/var/lib/flatpak/exports/share/applications/org.gnome.Maps.desktop",
                           entry("system-maps")));
    QVERIFY(testing::writeFile(platform.systemRoot()
                                   + "/var/lib/flatpak/exports/share/applications/org.mozilla.firefox.desktop",
                               entry("org.mozilla.firefox")));
    const QHash<QByteArray, QString> icons = flatpakIcons(locations);
    QCOMPARE(icons.value("org.gnome.Maps"), QStringLiteral("org.gnome.Maps"));
    QCOMPARE(icons.value("org.mozilla.firefox"), QStringLiteral("org.mozilla.firefox"));
    QCOMPARE(icons.size(), 2);
}

// Planning resolves the package and simulates its removal with dependants. Only uninstall given
// that plan's id removes it for real, after which its row is gone.
void DebianAppsTest::removalShowsTheWholeListFirstThenRemoves()
{
    FixturePlatform platform;
    QVERIFY(installDebianApplication(platform.systemRoot(), application("editor", "Editor")));
    QVERIFY(installDebianApplication(platform.systemRoot(), application("viewer", "Viewer")));
    // The fake will report editor-plugins as taken along whenever editor is removed.
    m_daemon->dependants.insert(QStringLiteral("editor"), {QStringLiteral("editor-plugins")});
    std::unique_ptr<AppState> state = stateWithFake(platform);
    QCOMPARE(state->applications()->list().size(), 2);

    const QVariantMap plan = planFor(*state, QStringLiteral("Editor"));
    QCOMPARE(plan.value("refusal").toString(), QString());
    QCOMPARE(plan.value("packages").toStringList(), (QStringList{"editor", "editor-plugins"}));
    // Asked: which installed package, then a simulation with its dependants. Nothing is gone yet.
    QCOMPARE(m_daemon->calls.size(), 2);
    QCOMPARE(m_daemon->calls[0].method, QStringLiteral("Resolve"));
    QCOMPARE(m_daemon->calls[0].flags, qulonglong(4)); // installed only
    QCOMPARE(m_daemon->calls[0].arguments, QStringList{"editor"});
    QCOMPARE(m_daemon->calls[1].method, QStringLiteral("RemovePackages"));
    QCOMPARE(m_daemon->calls[1].flags, qulonglong(4)); // simulate
    QCOMPARE(m_daemon->calls[1].arguments, QStringList{FakePackageKit::idOf("editor")});
    QVERIFY(m_daemon->calls[1].allowDeps);
    // The simulation left the dpkg list file in place.
    QVERIFY(testing::entryExists(platform.systemRoot() + "/var/lib/dpkg/info/editor.list"));

    state->applications()->uninstall(plan.value("id").toString());
    // The real removal deletes editor.list, and the list drops Editor once the removal finishes.
    QTRY_COMPARE(state->applications()->list().size(), 1);
    QCOMPARE(state->applications()->list().at(0).name, QStringLiteral("Viewer"));
    QCOMPARE(m_daemon->calls.size(), 3);
    QCOMPARE(m_daemon->calls[2].method, QStringLiteral("RemovePackages"));
    QCOMPARE(m_daemon->calls[2].flags, qulonglong(2)); // only trusted, for real
    QCOMPARE(m_daemon->calls[2].arguments, QStringList{FakePackageKit::idOf("editor")});
    // A successful removal leaves no failure text in the plan.
    QCOMPARE(state->applications()->removalPlan().value("failure").toString(), QString());
}

// A failed removal puts the daemon's error text into the plan's failure and keeps the application
// listed. Calling uninstall with no plan made sends nothing.
void DebianAppsTest::failedRemovalSaysWhyAndKeepsTheRow()
{
    FixturePlatform platform;
    QVERIFY(installDebianApplication(platform.systemRoot(), application("editor", "Editor")));
    m_daemon->failRemoval = true;
    std::unique_ptr<AppState> state = stateWithFake(platform);
    const QVariantMap plan = planFor(*state, QStringLiteral("Editor"));
    QCOMPARE(plan.value("refusal").toString(), QString());

    state->applications()->uninstall(plan.value("id").toString());
    QTRY_COMPARE(state->applications()->removalPlan().value("failure").toString(),
                 QStringLiteral("dpkg was interrupted"));
    QCOMPARE(state->applications()->list().size(), 1);
    // Without a plan shown for it, an application is not removed at all.
    FixturePlatform other;
    QVERIFY(installDebianApplication(other.systemRoot(), application("viewer", "Viewer")));
    std::unique_ptr<AppState> unplanned = stateWithFake(other);
    const int callsBefore = int(m_daemon->calls.size());
    // This overload takes the item itself rather than a plan id. After 50 ms no new call may have
    // reached the fake.
    unplanned->applications()->uninstall(unplanned->applications()->list().at(0));
    QTest::qWait(50);
    QCOMPARE(m_daemon->calls.size(), callsBefore);
}

// The refusal comes either because the package itself is essential, before any call, or because an
// essential dependant shows up in the simulation, after the resolve and simulation calls.
void DebianAppsTest::essentialPackagesAreRefused_data()
{
    QTest::addColumn<bool>("packageIsEssential");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("calls");
    QTest::newRow("the package itself") << true << "login is an essential package: the system needs it." << 0;
    QTest::newRow("one the removal takes along")
        << false << "Removing login would also remove coreutils, which the system needs." << 2;
}

void DebianAppsTest::essentialPackagesAreRefused()
{
    QFETCH(bool, packageIsEssential);
    QFETCH(QString, refusal);
    QFETCH(int, calls);
    FixturePlatform platform;
    // coreutils is installed as essential in both rows, and the fake reports it as taken along
    // with login.
    QVERIFY(installDebianApplication(platform.systemRoot(), application("login", "Login", 100, packageIsEssential)));
    QVERIFY(installDebianApplication(platform.systemRoot(), application("coreutils", "Core", 100, true)));
    m_daemon->dependants.insert(QStringLiteral("login"), {QStringLiteral("coreutils")});
    std::unique_ptr<AppState> state = stateWithFake(platform);
    const QVariantMap plan = planFor(*state, QStringLiteral("Login"));
    QCOMPARE(plan.value("refusal").toString(), refusal);
    QCOMPARE(m_daemon->calls.size(), calls);

    // Even when asked, nothing is removed.
    state->applications()->uninstall(plan.value("id").toString());
    // Leaves 50 ms for any call that might still arrive.
    QTest::qWait(50);
    QCOMPARE(m_daemon->calls.size(), calls);
    QCOMPARE(state->applications()->list().size(), 2);
}

// With the service gone from the private bus, or with no PackageKit client at all, planning is
// refused with a hint to install packagekit and lists no packages.
void DebianAppsTest::withoutPackageKitTheRemovalSaysWhatToInstall()
{
    FixturePlatform platform;
    QVERIFY(installDebianApplication(platform.systemRoot(), application("editor", "Editor")));
    m_daemonConnection.unregisterService(service);
    // No daemon on the bus, and no bus at all: the row is listed all the same.
    for (const bool withBus : {true, false}) {
        PlatformServices services = platform.services();
        if (withBus)
            services.packageKit = std::make_shared<PackageKit>(m_clientConnection);
        AppState state(services);
        QCoro::waitFor(state.applications()->load());
        QCOMPARE(state.applications()->list().size(), 1);
        const QVariantMap plan = planFor(state, QStringLiteral("Editor"));
        QCOMPARE(plan.value("refusal").toString(),
                 QStringLiteral("Install packagekit to remove Debian packages from Nuvrel."));
        QCOMPARE(plan.value("packages").toStringList(), QStringList());
    }
}

// Installed but not running (the daemon exits when idle and the bus starts
// it again on the first call): when it cannot be started, the refusal gives
// the reason, never "Install packagekit".
void DebianAppsTest::packageKitThatCannotStartSaysWhy()
{
    FixturePlatform platform;
    QVERIFY(installDebianApplication(platform.systemRoot(), application("editor", "Editor")));
    // The bus activates the service by running /bin/false, which exits at once, so the first call
    // cannot start it.
    test::PrivateSessionBus bus({{service, QStringLiteral("/bin/false")}});
    QVERIFY2(bus.isRunning(), qPrintable(bus.errorString()));
    PlatformServices services = platform.services();
    services.packageKit = std::make_shared<PackageKit>(bus.connect(QStringLiteral("nuvrel-activation")));
    AppState state(services);
    QCoro::waitFor(state.applications()->load());
    const QString refusal = planFor(state, QStringLiteral("Editor")).value("refusal").toString();
    // Only the prefix is fixed; the reason after it comes from the bus error.
    QVERIFY2(refusal.startsWith(QStringLiteral("The package manager could not be started: ")), qPrintable(refusal));
}

QTEST_GUILESS_MAIN(DebianAppsTest)
#include "tst_debian_apps.moc"
