#pragma once

#include "platform/PreferencesStore.h"

#include <QObject>
#include <memory>

namespace nuvrel {

// Light or dark, as the user chose it. The choice is stored; what the
// windows show follows the store each time the main window comes up, so a
// change made elsewhere wins then.
class Appearance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)

public:
    Appearance(std::shared_ptr<PreferencesStore> preferences, QObject *parent);

    bool isDark() const { return m_isDark; }
    // Shows dark or light without storing it.
    void setIsDark(bool dark);

    // Shows what the store holds (light when nothing was chosen yet).
    Q_INVOKABLE void restore();
    // Shows dark or light and stores it as the user's choice.
    Q_INVOKABLE void choose(bool dark);

signals:
    void isDarkChanged();

private:
    std::shared_ptr<PreferencesStore> m_preferences;
    bool m_isDark = false;
};

} // namespace nuvrel
