#include "platform/DBusNotifier.h"

namespace nuvrel {

// Placeholder until the session-bus notifier lands: drops everything, as the
// notifier does when no notification server runs.
void DBusNotifier::requestAuthorization() { }

void DBusNotifier::post(const QString &, const QString &, const QString &) { }

} // namespace nuvrel
