#pragma once

#include <QByteArray>
#include <QDateTime>

namespace nuvrel {

// Keeps a damaged file for the user instead of writing over it: renames path
// to "<path>.damaged-<time>" (another free name when that one is taken; an
// existing file is never replaced). False when nothing could be renamed.
bool setFileAside(const QByteArray &path, const QDateTime &now);

} // namespace nuvrel
