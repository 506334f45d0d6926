#pragma once

#include "platform/Locations.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace nuvrel {

// The desktop's software updater, opened on its page of available updates.
struct SoftwareUpdater
{
    QByteArray program;
    QList<QByteArray> arguments;
};

// GNOME Software, else KDE Discover, whichever is installed (looked up in
// $PATH under the system root); nothing when neither is.
std::optional<SoftwareUpdater> softwareUpdater(const Locations &locations);

} // namespace nuvrel
