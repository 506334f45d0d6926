#pragma once

#include <QDBusConnection>
#include <QObject>

namespace nuvrel {

// One Nuvrel per session: the running app holds the name org.nuvrel.Nuvrel
// on the session bus and answers Activate on /org/nuvrel/Nuvrel by bringing
// its window forward; a second start finds the name taken, asks the holder
// to come forward and leaves.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.nuvrel.Nuvrel")

public:
    static constexpr char serviceName[] = "org.nuvrel.Nuvrel";
    static constexpr char objectPath[] = "/org/nuvrel/Nuvrel";

    enum class Claim {
        claimed, // this process is the one
        heldByAnother, // another Nuvrel runs in this session
        unavailable, // no session bus, or it refused the object: nothing to coordinate with
    };

    explicit SingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the name and publishes the object.
    Claim claim();

    // Asks the process that holds the name to come forward; false when none
    // answered in time.
    bool activateRunning() const;

public slots:
    // The D-Bus method; named as D-Bus methods are.
    Q_SCRIPTABLE void Activate();

signals:
    void activationRequested();

private:
    QDBusConnection m_bus;
    bool m_claimed = false;
};

} // namespace nuvrel
