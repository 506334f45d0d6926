#pragma once

#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <memory>
#include <optional>

class QDBusPendingCallWatcher;

namespace nuvrel {

// Desktop notifications through the freedesktop notification server on the
// session bus. Each identifier remembers the id the server last gave it and
// passes it as replaces_id, so a repeated identifier replaces its notification.
// Calls are asynchronous; without a bus or a server, posts are dropped. Each
// notification carries the default action and the sound hint; the server's
// ActionInvoked signal for it reaches the activation handler.
class DBusNotifier : public Notifier
{
public:
    DBusNotifier();
    explicit DBusNotifier(const QDBusConnection &bus);
    ~DBusNotifier() override;

    void requestAuthorization() override;
    void post(const QString &identifier, const QString &title, const QString &body) override;

private:
    struct Message
    {
        QString title;
        QString body;
    };
    // While a post of an identifier awaits its id, a newer post of the same
    // identifier waits here (the latest one only), so that it can replace it.
    struct Slot
    {
        uint lastId = 0;
        bool awaitingId = false;
        std::optional<Message> waiting;
    };

    void send(const QString &identifier, const Message &message);
    void received(const QString &identifier, QDBusPendingCallWatcher *watcher);
    void actionInvoked(uint id, const QString &actionKey);

    QDBusConnection m_bus;
    QHash<QString, Slot> m_slots;
    // Owns the reply watchers: a reply that arrives after we are gone is ignored.
    QObject m_replies;
    // Receives the server's ActionInvoked signal.
    std::unique_ptr<QObject> m_actionListener;
};

} // namespace nuvrel
