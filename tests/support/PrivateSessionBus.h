#pragma once

#include <QDBusConnection>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace nuvrel::test {

// A message bus of the test's own: a dbus-daemon listening in a temporary
// folder, activating only the services it is given, so that nothing of the
// user's session (or of the machine) answers on it. Stopped when the object goes away.
class PrivateSessionBus
{
public:
    // activatable: bus names the bus starts on demand, each with the
    // command line that starts it.
    explicit PrivateSessionBus(const QMap<QString, QString> &activatable = {});
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // False when dbus-daemon could not be started; errorString() says why.
    bool isRunning() const { return !m_address.isEmpty(); }
    QString errorString() const { return m_error; }
    QString address() const { return m_address; }

    // A new connection to this bus under a name of the caller's choosing;
    // disconnected again when the bus stops.
    QDBusConnection connect(const QString &connectionName);

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_connectionNames;
};

} // namespace nuvrel::test
