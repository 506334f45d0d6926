#pragma once

#include <QByteArray>
#include <QString>

namespace nuvrel {

// The label of the file system that holds path (as /dev/disk/by-label names
// it); empty when it has none or cannot be read.
QString volumeLabel(const QByteArray &path);

} // namespace nuvrel
