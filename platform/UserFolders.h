#pragma once

#include "platform/Locations.h"

#include <QByteArray>
#include <QList>

namespace nuvrel {

// One of the user's own folders: where it is, and which it is.
struct PersonalFolder
{
    QByteArray path;
    // "Desktop", "Documents", "Download", "Music", "Pictures", "Videos",
    // "Templates", "Public" (the XDG user directories), or "Movies".
    QByteArray kind;

    friend bool operator==(const PersonalFolder &, const PersonalFolder &) = default;
};

// The folder configHome/user-dirs.dirs names for kind (its localized name,
// "Bilder" for Pictures, included), or nothing when the file does not say
// or names the home itself (how a directory is turned off).
QByteArray configuredUserFolder(const Locations &locations, QByteArrayView kind);

// The personal folders every scan of the user's own files walks: the XDG
// user directories as user-dirs.dirs names them, each at its usual name
// ("Downloads", "Videos", …) where the file does not say, then "Movies".
// Each path once, whether or not it exists.
QList<PersonalFolder> personalFolders(const Locations &locations);

} // namespace nuvrel
