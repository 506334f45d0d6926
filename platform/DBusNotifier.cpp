#include "platform/DBusNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace nuvrel {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// A server that hangs must not hold a replacement back for long.
constexpr int replyTimeoutMs = 10000;
// Let the server choose how long the notification stays.
constexpr int serverDefaultExpiry = -1;

} // namespace

DBusNotifier::DBusNotifier() : DBusNotifier(QDBusConnection::sessionBus()) { }

DBusNotifier::DBusNotifier(const QDBusConnection &bus) : m_bus(bus) { }

DBusNotifier::~DBusNotifier() = default;

void DBusNotifier::requestAuthorization()
{
    // Freedesktop notification servers ask the user nothing.
}

void DBusNotifier::post(const QString &identifier, const QString &title, const QString &body)
{
    if (!m_bus.isConnected())
        return;
    Slot &slot = m_slots[identifier];
    if (slot.awaitingId) {
        slot.waiting = Message{title, body};
        return;
    }
    send(identifier, Message{title, body});
}

void DBusNotifier::send(const QString &identifier, const Message &message)
{
    Slot &slot = m_slots[identifier];
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    call << QStringLiteral("Nuvrel") << slot.lastId << QStringLiteral("org.nuvrel.Nuvrel") << message.title
         << message.body << QStringList() << QVariantMap() << serverDefaultExpiry;
    slot.awaitingId = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, replyTimeoutMs), &m_replies);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_replies,
                     [this, identifier](QDBusPendingCallWatcher *finished) { received(identifier, finished); });
}

void DBusNotifier::received(const QString &identifier, QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    Slot &slot = m_slots[identifier];
    slot.awaitingId = false;
    // An error (no server, a server that hung) is dropped; the old id stays.
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isValid())
        slot.lastId = reply.value();
    if (slot.waiting) {
        const Message next = *slot.waiting;
        slot.waiting.reset();
        send(identifier, next);
    }
}

} // namespace nuvrel
