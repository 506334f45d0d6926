#include "app/AppState.h"
#include "platform/DpkgStatus.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"

#include <QCoroTask>
#include <QProcess>
#include <QtTest>

using namespace nuvrel;

namespace {

const QByteArray dummyPackage = "nuvrel-roundtrip-dummy";

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// The real round trip against packagekitd: a throwaway package built here
// with dpkg-deb is installed on this machine, listed, removed through
// PackageKit as the Applications screen removes it, and gone from dpkg.
// It changes the machine's package database, so it runs only when asked:
// scripts/packagekit-roundtrip.sh starts a private system bus with polkitd
// and packagekitd in a mount namespace of its own and runs it there.
class PackageKitRoundTripTest : public QObject
{
    Q_OBJECT

private slots:
    void removesARealPackageThroughPackageKit();
    void cleanupTestCase();
};

void PackageKitRoundTripTest::removesARealPackageThroughPackageKit()
{
    if (qEnvironmentVariable("NUVREL_PACKAGEKIT_ROUNDTRIP") != QLatin1String("1"))
        QSKIP("changes the machine's packages; run scripts/packagekit-roundtrip.sh");
    QTemporaryDir build;
    QVERIFY(build.isValid());
    const QByteArray tree = QFile::encodeName(build.path()) + "/tree";
    QVERIFY(testing::writeFile(tree + "/DEBIAN/control",
                               "Package: " + dummyPackage
                                   + "\nVersion: 1.0\nArchitecture: all\n"
                                     "Maintainer: Nuvrel tests <tests@nuvrel.invalid>\nInstalled-Size: 8\n"
                                     "Priority: optional\nDescription: throwaway package of a Nuvrel test\n"));
    QVERIFY(testing::writeFile(tree + "/usr/share/applications/" + dummyPackage + ".desktop",
                               "[Desktop Entry]\nType=Application\nName=Nuvrel Round Trip\nExec=true\n"));
    const QString deb = build.filePath(QStringLiteral("dummy.deb"));
    QVERIFY(run(QStringLiteral("dpkg-deb"), {QStringLiteral("--build"), QFile::decodeName(tree), deb}));
    QVERIFY(run(QStringLiteral("dpkg"), {QStringLiteral("-i"), deb}));

    FixturePlatform platform;
    PlatformServices services = platform.services();
    services.locations.systemRoot = "/";
    services.packageKit = std::make_shared<PackageKit>(QDBusConnection::systemBus());
    AppState state(services);
    QCoro::waitFor(state.applications()->load());
    std::optional<CleanableItem> dummy;
    for (const CleanableItem &application : state.applications()->list()) {
        if (application.name == QLatin1String("Nuvrel Round Trip"))
            dummy = application;
    }
    QVERIFY(dummy);
    QCOMPARE(dummy->detail, QStringLiteral("Debian package"));
    QCOMPARE(dummy->size, 8 * 1024);

    state.applications()->planRemoval(dummy->id.toString(QUuid::WithoutBraces));
    QTRY_VERIFY_WITH_TIMEOUT(!state.applications()->removalPlan().value("pending").toBool(), 120'000);
    QCOMPARE(state.applications()->removalPlan().value("refusal").toString(), QString());
    QCOMPARE(state.applications()->removalPlan().value("packages").toStringList(), QStringList{dummyPackage});
    QVERIFY(installedPackages(services.locations).contains(dummyPackage)); // only simulated so far

    state.applications()->uninstall(*dummy);
    QTRY_VERIFY_WITH_TIMEOUT(!installedPackages(services.locations).contains(dummyPackage), 120'000);
    QTRY_VERIFY_WITH_TIMEOUT(state.applications()->list().indexOf(*dummy) < 0, 30'000);
    QCOMPARE(state.applications()->removalPlan().value("failure").toString(), QString());
}

void PackageKitRoundTripTest::cleanupTestCase()
{
    // Whatever happened, the throwaway package does not stay.
    if (qEnvironmentVariable("NUVREL_PACKAGEKIT_ROUNDTRIP") == QLatin1String("1")
        && installedPackages(Locations::at("/")).contains(dummyPackage))
        run(QStringLiteral("dpkg"), {QStringLiteral("-r"), QString::fromUtf8(dummyPackage)});
}

QTEST_GUILESS_MAIN(PackageKitRoundTripTest)
#include "tst_packagekit_roundtrip.moc"
