#pragma once

#include <QString>
#include <functional>

namespace nuvrel {

// User notifications. A repeated identifier replaces the notification posted
// earlier under it. Posting never blocks and failures are dropped silently.
// Every notification offers its default action (a click on it); the handler
// set here hears which identifier's notification was clicked.
class Notifier
{
public:
    using ActivationHandler = std::function<void(const QString &identifier)>;

    virtual ~Notifier() = default;
    virtual void requestAuthorization() = 0;
    virtual void post(const QString &identifier, const QString &title, const QString &body) = 0;

    // On the main thread; replaces the handler set before.
    void setActivationHandler(ActivationHandler handler) { m_activationHandler = std::move(handler); }

protected:
    void activated(const QString &identifier) const
    {
        if (m_activationHandler)
            m_activationHandler(identifier);
    }

private:
    ActivationHandler m_activationHandler;
};

} // namespace nuvrel
