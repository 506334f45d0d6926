#include "platform/DeferredNotifier.h"

namespace nuvrel {

DeferredNotifier::DeferredNotifier(Factory make) : m_make(std::move(make))
{}

DeferredNotifier::~DeferredNotifier() = default;

void DeferredNotifier::requestAuthorization()
{
    notifier().requestAuthorization();
}

void DeferredNotifier::post(const QString &identifier, const QString &title, const QString &body)
{
    notifier().post(identifier, title, body);
}

Notifier &DeferredNotifier::notifier()
{
    if (!m_notifier) {
        m_notifier = m_make();
        // Only a posted notification can be clicked, so none is missed.
        m_notifier->setActivationHandler([this](const QString &identifier) { activated(identifier); });
    }
    return *m_notifier;
}

} // namespace nuvrel
