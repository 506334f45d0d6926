#pragma once

#include "platform/Locations.h"

#include <QList>
#include <QString>

namespace nuvrel {

struct InstalledExtension
{
    QByteArray path;
    QString name;
};

// The extensions the user installed in each Firefox profile of a Firefox
// folder (~/.mozilla/firefox), as firefoxProfileFolders finds them. Per profile, the add-ons of type
// "extension" that extensions.json places in the profile ("app-profile";
// the browser's own and system-wide ones are left out), named by their
// default-locale name, else their id, and found as extensions/ID.xpi or
// extensions/ID; then any other .xpi in extensions/ that the browser has not
// registered yet. Without a readable extensions.json, every entry of
// extensions/ under its own name.
QList<InstalledExtension> firefoxExtensions(const QByteArray &firefoxFolder, const Locations &locations);

} // namespace nuvrel
