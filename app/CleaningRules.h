#pragma once

#include "app/model/CleanableItem.h"

#include <QDateTime>

namespace nuvrel {

// Regenerable junk: deleted outright rather than moved to the Trash.
bool isPermanentDeletionCategory(Category category);

// Protected Clean takes junk (never the Trash itself), and anything not opened
// for more than 30 days.
constexpr qint64 kProtectedCleanAgeSeconds = 2'592'000;
bool qualifiesForProtectedClean(const CleanableItem &item, const QDateTime &now);

} // namespace nuvrel
