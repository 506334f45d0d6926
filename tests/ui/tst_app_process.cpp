#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

// The real executable, as a user starts it: it must come up and leave
// cleanly when the session asks it to.
class AppProcessTest : public QObject
{
    Q_OBJECT
private slots:
    void terminationSignalEndsTheAppCleanly_data();
    void terminationSignalEndsTheAppCleanly();
};

void AppProcessTest::terminationSignalEndsTheAppCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void AppProcessTest::terminationSignalEndsTheAppCleanly()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Settings and runtime files stay inside the test's folder.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(NUVREL_APP_PATH), {});
    QVERIFY(app.waitForStarted());
    // Still running after start-up: the window loaded.
    QVERIFY(!app.waitForFinished(3000));
    ::kill(pid_t(app.processId()), signal);
    QVERIFY(app.waitForFinished(10000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

QTEST_GUILESS_MAIN(AppProcessTest)
#include "tst_app_process.moc"
