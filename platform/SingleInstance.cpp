#include "platform/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace nuvrel {
namespace {

// A running instance answers at once; one that does not within this time is
// hung, and starting the app over it would not help.
constexpr int kActivateTimeoutMs = 5000;

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus))
{}

SingleInstance::~SingleInstance()
{
    if (!m_claimed)
        return;
    m_bus.unregisterObject(QLatin1String(objectPath));
    m_bus.unregisterService(QLatin1String(serviceName));
}

SingleInstance::Claim SingleInstance::claim()
{
    // The object first, so that a second start that sees the name can always
    // call it.
    if (!m_bus.isConnected()
        || !m_bus.registerObject(QLatin1String(objectPath), this, QDBusConnection::ExportScriptableSlots))
        return Claim::unavailable;
    if (!m_bus.registerService(QLatin1String(serviceName))) {
        m_bus.unregisterObject(QLatin1String(objectPath));
        return Claim::heldByAnother;
    }
    m_claimed = true;
    return Claim::claimed;
}

bool SingleInstance::activateRunning() const
{
    const QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(serviceName), QLatin1String(objectPath),
                                                             QLatin1String(serviceName), QStringLiteral("Activate"));
    return m_bus.call(call, QDBus::BlockWithGui, kActivateTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::Activate()
{
    emit activationRequested();
}

} // namespace nuvrel
