#pragma once

#include "app/model/CleanableItem.h"

#include <QList>
#include <QString>

namespace nuvrel {

// The outcome of one scan. totalSize and itemCount describe the result as the
// producing flow built it; they are not recomputed when ticks change.
struct ScanResults
{
    qint64 totalSize = 0;
    int itemCount = 0;
    QList<CleanableItem> items;
    QString message;

    friend bool operator==(const ScanResults &, const ScanResults &) = default;
};

} // namespace nuvrel
