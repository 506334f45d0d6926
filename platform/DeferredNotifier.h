#pragma once

#include "platform/Notifier.h"

#include <functional>
#include <memory>

namespace nuvrel {

// A notifier made only when first asked to notify: most runs (a command that
// never posts) then never connect to the session bus, nor start its thread.
class DeferredNotifier : public Notifier
{
public:
    using Factory = std::function<std::unique_ptr<Notifier>()>;

    explicit DeferredNotifier(Factory make);
    ~DeferredNotifier() override;

    void requestAuthorization() override;
    void post(const QString &identifier, const QString &title, const QString &body) override;

private:
    Notifier &notifier();

    Factory m_make;
    std::unique_ptr<Notifier> m_notifier;
};

} // namespace nuvrel
