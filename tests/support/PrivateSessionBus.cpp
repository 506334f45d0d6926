/*
 * Starts a private dbus-daemon from a generated configuration in a temporary folder, writes a
 * .service file for each activatable name, reads the address the daemon prints and hands out named
 * connections to it. Each failure stores a message in m_error and returns with the address empty.
 * The destructor disconnects the named connections before it stops the daemon.
 */
#include "support/PrivateSessionBus.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>

namespace nuvrel::test {
namespace {

// Listens only in our folder and activates only what its services folder
// holds; anyone may own any name.
QByteArray busConfiguration(const QString &folder)
{
    // The listen address is percent-encoded, as D-Bus address values require, with "/" kept. The
    // service folder is plain text.
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir=")
        + folder.toUtf8().toPercentEncoding("/")
        + QByteArrayLiteral("</listen>\n"
                            "  <auth>EXTERNAL</auth>\n"
                            "  <servicedir>")
        + folder.toUtf8()
        + QByteArrayLiteral("/services</servicedir>\n"
                            "  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n"
                            "    <allow own=\"*\"/>\n"
                            "  </policy>\n"
                            "</busconfig>\n");
}

} // namespace

PrivateSessionBus::PrivateSessionBus(const QMap<QString, QString> &activatable)
{
    // The services folder must exist before the daemon reads the configuration that names it.
    if (!m_folder.isValid() || !QDir(m_folder.path()).mkdir(QStringLiteral("services"))) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    for (auto service = activatable.cbegin(); service != activatable.cend(); ++service) {
        // One file per bus name, e.g. "a.b.C" gives services/a.b.C.service.
        QFile file(m_folder.filePath(QStringLiteral("services/%1.service").arg(service.key())));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(
                   QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2\n").arg(service.key(), service.value()).toUtf8())
                < 0) {
            m_error = QStringLiteral("cannot write %1").arg(file.fileName());
            return;
        }
    }
    const QString configPath = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(busConfiguration(m_folder.path())) < 0) {
        m_error = QStringLiteral("cannot write %1").arg(configPath);
        return;
    }
    // Closing flushes the file, so the daemon reads it complete.
    config.close();

    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    // --nofork keeps the daemon as this QProcess's child; --print-address=1 writes the address to
    // standard output.
    m_daemon.setArguments({QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                           QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // Standard error is kept apart, so it can be quoted in the error and never mixes into the
    // address line.
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    // A test that crashes must not leave its bus running.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.start();
    if (!m_daemon.waitForStarted()) {
        m_error = m_daemon.errorString();
        return;
    }
    // The daemon prints its address once it listens.
    while (!m_daemon.canReadLine()) {
        // Each wait lasts up to 30 seconds, and the loop continues until a whole line has arrived.
        if (!m_daemon.waitForReadyRead(30000)) {
            m_error = QStringLiteral("dbus-daemon printed no address: ")
                + QString::fromLocal8Bit(m_daemon.readAllStandardError());
            m_daemon.kill();
            m_daemon.waitForFinished();
            return;
        }
    }
    // trimmed drops the newline that ends the address.
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    // Connections are dropped before the daemon goes away.
    for (const QString &name : std::as_const(m_connectionNames))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        // SIGTERM first; SIGKILL only if the daemon is still running after 10 seconds.
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000)) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }
}

QDBusConnection PrivateSessionBus::connect(const QString &connectionName)
{
    // The name is recorded even if the connection fails, so the destructor disconnects it in any
    // case.
    m_connectionNames.append(connectionName);
    return QDBusConnection::connectToBus(m_address, connectionName);
}

} // namespace nuvrel::test
