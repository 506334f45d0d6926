#include "app/ProtectionIgnores.h"
#include "app/IgnoreList.h"

namespace nuvrel {

ProtectionIgnores::ProtectionIgnores(std::shared_ptr<PreferencesStore> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{}

QStringList ProtectionIgnores::paths() const
{
    return IgnoreList::texts(*m_preferences);
}

void ProtectionIgnores::add(const QByteArray &path)
{
    changeWith([&path](PreferencesStore &store) { IgnoreList::add(store, path); });
}

void ProtectionIgnores::unignore(const QString &path)
{
    changeWith([&path](PreferencesStore &store) { IgnoreList::remove(store, path); });
}

void ProtectionIgnores::changeWith(const std::function<void(PreferencesStore &)> &change)
{
    const QStringList before = paths();
    change(*m_preferences);
    if (paths() != before)
        emit pathsChanged();
}

} // namespace nuvrel
