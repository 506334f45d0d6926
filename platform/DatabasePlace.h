#pragma once

#include <QByteArray>

namespace nuvrel {

// Readies the place of an SQLite database: a symbolic link or anything else
// but a regular file standing where the database or one of its companion
// files (-wal, -shm, -journal) goes is set aside, so that the database is
// never written through a link into another file. False when such an entry
// could not be set aside; the database must then not be opened.
bool clearDatabasePlace(const QByteArray &path);

// The open flags that refuse a database path that is a link, added to the
// caller's own.
int noFollowOpenFlags();

} // namespace nuvrel
