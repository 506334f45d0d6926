#pragma once

#include "app/model/CleanableItem.h"

#include <QString>

namespace nuvrel::test {

// What differs between two lists of findings, field by field (path, size,
// scan root and identity included); empty when they agree. CleanableItem's
// own == compares only id, tick and access date, so a wrong path would pass
// QCOMPARE. Use as QCOMPARE(itemDifference(actual, expected), QString()).
QString itemDifference(const QList<CleanableItem> &actual, const QList<CleanableItem> &expected);

} // namespace nuvrel::test
