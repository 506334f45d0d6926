/*
 * Tests SystemDesktopServices: building percent-encoded file URLs, revealing an item in the file
 * browser, and opening URLs. A private dbus-daemon, started once in initTestCase, becomes the
 * session bus, so the reveal test can register FakeFileManager as the file browser service without
 * reaching the real desktop. RecordingRunner is handed to SystemDesktopServices as its
 * ProcessRunner. It answers only the xdg-mime query for the folder handler and records every
 * detached launch, so tests can check which programs would have run. With no file browser
 * registered, reveal falls back to that query and then to xdg-open on the parent folder.
 */
#include "platform/SystemDesktopServices.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuvrel;

namespace {

class RecordingRunner final : public ProcessRunner
{
public:
    // Answers "xdg-mime query default inode/directory" with folderHandler.
    ProcessResult run(const QByteArray &program, const QList<QByteArray> &arguments, std::chrono::milliseconds) override
    {
        ProcessResult result;
        // Every other command gets a default-constructed ProcessResult; only this query is marked
        // as started and exiting normally with code 0.
        if (program == "xdg-mime" && arguments == QList<QByteArray>{"query", "default", "inode/directory"}) {
            // asked lets a test wait until the fallback has been tried even when it launches
            // nothing.
            asked = true;
            result.started = result.exitedNormally = true;
            result.exitCode = 0;
            result.standardOutput = folderHandler;
        }
        return result;
    }
    void startDetached(const QByteArray &program, const QList<QByteArray> &arguments) override
    {
        // Each launch is stored as one list, the program followed by its arguments, so whole
        // command lines can be compared.
        detached << (QList<QByteArray>{program} + arguments);
    }

    QList<QList<QByteArray>> detached;
    QByteArray folderHandler;
    bool asked = false;
};

} // namespace

// Stands in for the desktop's file browser on a private bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;

public slots:
    // The slot's name and two arguments match the FileManager1 ShowItems method, so exporting all
    // slots makes it callable over the bus. The startup id is ignored, and each call's URI list is
    // appended to shown.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

class DesktopTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fileUrlEncodesEveryUnsafeByte_data();
    void fileUrlEncodesEveryUnsafeByte();
    void revealWithoutFileBrowserOpensTheFolder_data();
    void revealWithoutFileBrowserOpensTheFolder();
    void revealAsksTheFileBrowserToShowTheItem();
    void openUrlHandsTheUrlToTheDesktop();

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QString m_busAddress;
};

void DesktopTest::initTestCase()
{
    // A session bus of our own, so that nothing reaches the real desktop.
    QVERIFY(m_dir.isValid());
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The daemon listens on a socket inside the test's temporary folder and may send to any
    // destination and let any connection own any name, so a test connection can own
    // org.freedesktop.FileManager1.
    file.write("<busconfig><type>session</type><listen>unix:path="
               + QFile::encodeName(m_dir.filePath(QStringLiteral("bus")))
               + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                 "</policy></busconfig>");
    file.close();
    // --nofork keeps the daemon as the child that QProcess controls, and --print-address makes the
    // bus address the first line of its output.
    m_bus.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_bus.waitForStarted())
        QSKIP("dbus-daemon is not installed");
    // The address line may arrive some time after startup, so the loop waits up to 10 seconds per
    // attempt until a full line can be read.
    while (!m_bus.canReadLine())
        QVERIFY(m_bus.waitForReadyRead(10000));
    m_busAddress = QString::fromUtf8(m_bus.readLine().trimmed());
    // The variable is set before the first use of QDBusConnection::sessionBus, so the session
    // connection goes to the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void DesktopTest::cleanupTestCase()
{
    // Killing the daemon and waiting for it keeps it from outliving the test run.
    m_bus.kill();
    m_bus.waitForFinished();
}

void DesktopTest::fileUrlEncodesEveryUnsafeByte_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << QByteArray("/home/ana/notes.txt") << QStringLiteral("file:///home/ana/notes.txt");
    // UTF-8 bytes are percent-encoded one byte at a time, and the space becomes %20.
    QTest::newRow("space and UTF-8") << QByteArray("/home/ana/d\xc3\xa9j\xc3\xa0 vu")
                                     << QStringLiteral("file:///home/ana/d%C3%A9j%C3%A0%20vu");
    QTest::newRow("not valid UTF-8") << QByteArray("/data/\xff\xfe.bin") << QStringLiteral("file:///data/%FF%FE.bin");
    // '#', '?' and '%' would change the URL's meaning, so they become %23, %3F and %25.
    QTest::newRow("URL syntax in name") << QByteArray("/data/a#b?c%d") << QStringLiteral("file:///data/a%23b%3Fc%25d");
}

void DesktopTest::fileUrlEncodesEveryUnsafeByte()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, url);
    QCOMPARE(fileUrlFor(path), url);
}

void DesktopTest::revealWithoutFileBrowserOpensTheFolder_data()
{
    QTest::addColumn<QByteArray>("folderHandler");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a program for folders") << QByteArray("pcmanfm.desktop\n") << true;
    // xdg-open would hand the folder to the web browser.
    QTest::newRow("no program for folders") << QByteArray("\n") << false;
}

void DesktopTest::revealWithoutFileBrowserOpensTheFolder()
{
    QFETCH(QByteArray, folderHandler);
    QFETCH(bool, opened);
    auto runner = std::make_shared<RecordingRunner>();
    runner->folderHandler = folderHandler;
    SystemDesktopServices desktop(runner);
    // No FileManager1 service is registered on the private bus at this point, so reveal takes the
    // xdg-mime fallback.
    desktop.revealInFileBrowser("/data/Docs/\xff.txt");
    // The fallback opens the parent folder, /data/Docs, rather than the item itself.
    const QList<QList<QByteArray>> expected{{"xdg-open", "/data/Docs"}};
    if (opened) {
        // QTRY keeps polling because the launch may happen after revealInFileBrowser returns.
        QTRY_COMPARE(runner->detached, expected);
    } else {
        // Waiting for asked first shows the fallback was reached, so the empty launch list means
        // it chose not to launch.
        QTRY_VERIFY(runner->asked);
        QVERIFY(runner->detached.isEmpty());
    }
}

void DesktopTest::revealAsksTheFileBrowserToShowTheItem()
{
    // A separate named connection owns the service, so the call from SystemDesktopServices arrives
    // as a bus message from another peer.
    QDBusConnection service = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("file-manager"));
    FakeFileManager manager;
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    auto runner = std::make_shared<RecordingRunner>();
    SystemDesktopServices desktop(runner);
    desktop.revealInFileBrowser("/data/Docs/\xff.txt");
    // The name's lone 0xFF byte arrives percent-encoded in the URI.
    const QList<QStringList> expected{{QStringLiteral("file:///data/Docs/%FF.txt")}};
    QTRY_COMPARE(manager.shown, expected);
    // No launch was recorded, so the xdg-open fallback did not run once the file browser answered.
    QVERIFY(runner->detached.isEmpty());

    // Unregistering and disconnecting leave the private bus without a file browser once this test
    // ends.
    service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

void DesktopTest::openUrlHandsTheUrlToTheDesktop()
{
    auto runner = std::make_shared<RecordingRunner>();
    SystemDesktopServices desktop(runner);
    desktop.openUrl(QUrl(QStringLiteral("https://example.org/a b?x=1")));
    desktop.openUrl(QUrl(QStringLiteral("relative/only")));
    desktop.openUrl(QUrl());
    // Only the absolute https URL reaches xdg-open, with its space encoded as %20; the relative
    // and the empty URL launch nothing. The comparison runs without waiting, so openUrl has
    // launched by the time it returns.
    const QList<QList<QByteArray>> expected{{"xdg-open", "https://example.org/a%20b?x=1"}};
    QCOMPARE(runner->detached, expected);
}

QTEST_GUILESS_MAIN(DesktopTest)
#include "tst_desktop.moc"
