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
// The action a click on the notification itself invokes.
const QString defaultAction = QStringLiteral("default");
// The desktop's sound for a notice (freedesktop.org sound naming).
const QString soundName = QStringLiteral("message-new-instant");

} // namespace

// QDBusConnection::connect delivers a signal to a slot by name only.
class NotificationActionListener : public QObject
{
    Q_OBJECT

public:
    explicit NotificationActionListener(std::function<void(uint, const QString &)> handler)
        : m_handler(std::move(handler))
    {}

public slots:
    void actionInvoked(uint id, const QString &actionKey) { m_handler(id, actionKey); }

private:
    std::function<void(uint, const QString &)> m_handler;
};

DBusNotifier::DBusNotifier() : DBusNotifier(QDBusConnection::sessionBus())
{}

DBusNotifier::DBusNotifier(const QDBusConnection &bus)
    : m_bus(bus), m_actionListener(std::make_unique<NotificationActionListener>(
                      [this](uint id, const QString &actionKey) { actionInvoked(id, actionKey); }))
{
    if (m_bus.isConnected())
        m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), m_actionListener.get(),
                      SLOT(actionInvoked(uint, QString)));
}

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
    // The default action's label is not shown by most servers; it names what a click does.
    const QStringList actions{defaultAction, QStringLiteral("Open Nuvrel")};
    const QVariantMap hints{{QStringLiteral("sound-name"), soundName}};
    call << QStringLiteral("Nuvrel") << slot.lastId << QStringLiteral("org.nuvrel.Nuvrel") << message.title
         << message.body << actions << hints << serverDefaultExpiry;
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

void DBusNotifier::actionInvoked(uint id, const QString &actionKey)
{
    if (actionKey != defaultAction || id == 0)
        return;
    for (auto slot = m_slots.cbegin(); slot != m_slots.cend(); ++slot) {
        if (slot->lastId == id) {
            activated(slot.key());
            return;
        }
    }
}

} // namespace nuvrel

#include "DBusNotifier.moc"
