#pragma once

#include "platform/Locations.h"

#include <QList>
#include <optional>

namespace nuvrel {

// The folders Nuvrel's own scans start from, and so the only scan roots a
// plan may name: the junk rows' folders, the settings folders that hold
// browsers' and Electron applications' caches, the Firefox folders and
// profiles, the thumbnail cache, the personal folders, the photo library and
// the Trash. Built afresh for every call, as the scans find them.
QList<QByteArray> scannedRoots(const Locations &locations);

// Why a plan entry's scan root must not be acted on, or nothing when it is
// one of roots.
std::optional<QString> planRootRefusal(const QByteArray &root, const QList<QByteArray> &roots);

} // namespace nuvrel
