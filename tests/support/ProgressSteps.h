#pragma once

#include <QList>

namespace nuvrel::testing {

// The progress values a paced scan publishes: count steps of 0.05 from start.
QList<double> progressSteps(double start, int count);
// Element by element within rounding: sums of 0.05 are not exact.
bool closeTo(const QList<double> &a, const QList<double> &b);

} // namespace nuvrel::testing
