/*
 * Reads and changes the login autostart entry through LoginItem, using the locations of the app's
 * one state. Without a state the setting reads as off, and any change fails with a message.
 */
#include "OpenAtLogin.h"

#include "QmlAppState.h"
#include "platform/LoginItem.h"

namespace nuvrel {
namespace {

// The locations of the app's one state (a fixture in tests); none before it
// exists.
const Locations *locations()
{
    const AppState *state = QmlAppState::instance();
    return state ? &state->services().locations : nullptr;
}

} // namespace

OpenAtLogin::OpenAtLogin(QObject *parent) : QObject(parent)
{
    // The entry is read here and again after each set(). Changes made elsewhere show only at one
    // of those points.
    m_enabled = locations() && LoginItem::isEnabled(*locations());
}

void OpenAtLogin::set(bool enabled)
{
    const Locations *where = locations();
    const bool done = where && (enabled ? LoginItem::enable(*where, nuvrelExecutable()) : LoginItem::disable(*where));
    m_failure = done ? QString()
        : enabled    ? QStringLiteral("Could not add Nuvrel to the programs that start at login.")
                     : QStringLiteral("Could not remove Nuvrel from the programs that start at login.");
    // The flag is re-read from the entry rather than copied from the request, so after a failed
    // write it still shows the actual state.
    m_enabled = where && LoginItem::isEnabled(*where);
    emit changed();
}

} // namespace nuvrel
