#pragma once

#include "platform/Notifier.h"

namespace nuvrel {

// Notifications through the desktop's notification server on the session bus.
class DBusNotifier final : public Notifier
{
public:
    DBusNotifier() = default;

    void requestAuthorization() override;
    void post(const QString &identifier, const QString &title, const QString &body) override;
};

} // namespace nuvrel
