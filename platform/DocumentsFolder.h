#pragma once

#include "platform/Locations.h"

#include <QByteArray>

namespace nuvrel {

// Where the user keeps documents, for a save dialog to start in: the
// XDG_DOCUMENTS_DIR of configHome/user-dirs.dirs (a localized name such as
// "Dokumente" included), else home/Documents, whichever is a folder;
// otherwise the home itself. Never the process's working folder, which is
// "/" for an app started with the session.
QByteArray documentsFolder(const Locations &locations);

} // namespace nuvrel
