#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace nuvrel {

// A place of the system that only the administrator may read: a folder that
// cannot be listed or a file that cannot be opened for reading although it
// is there, as root-only spool and configuration folders are for a user.
bool isDeniedToUs(const QByteArray &path);

// The names in a folder, "." and ".." left out; nothing when the folder is
// missing, not a folder or cannot be listed (then denied, when given, says
// whether it is there but closed to this user).
std::optional<QList<QByteArray>> folderNames(const QByteArray &path, bool *denied = nullptr);

// The login name of the user this process runs as; empty when the password
// database has none.
QByteArray currentUserName();

} // namespace nuvrel
