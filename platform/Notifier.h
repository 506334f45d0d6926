#pragma once

#include <QString>

namespace nuvrel {

// User notifications. A repeated identifier replaces the notification posted
// earlier under it. Posting never blocks and failures are dropped silently.
class Notifier
{
public:
    virtual ~Notifier() = default;
    virtual void requestAuthorization() = 0;
    virtual void post(const QString &identifier, const QString &title, const QString &body) = 0;
};

} // namespace nuvrel
