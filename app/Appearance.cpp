#include "app/Appearance.h"
#include "app/model/PreferenceKeys.h"

namespace nuvrel {

Appearance::Appearance(std::shared_ptr<PreferencesStore> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{}

void Appearance::setIsDark(bool dark)
{
    if (m_isDark == dark)
        return;
    m_isDark = dark;
    emit isDarkChanged();
}

void Appearance::restore()
{
    if (m_preferences)
        setIsDark(m_preferences->boolValue(PreferenceKeys::isDarkMode));
}

void Appearance::choose(bool dark)
{
    // Stored first: whoever hears of the change reads the store.
    if (m_preferences)
        m_preferences->setBool(PreferenceKeys::isDarkMode, dark);
    setIsDark(dark);
}

} // namespace nuvrel
