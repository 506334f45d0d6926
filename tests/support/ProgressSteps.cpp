/*
 * Builds the expected progress values and compares lists of them within a fixed tolerance.
 */
#include "support/ProgressSteps.h"

#include <cmath>

namespace nuvrel::testing {

QList<double> progressSteps(double start, int count)
{
    QList<double> values;
    for (int i = 0; i < count; ++i)
        values.append(start + i * 0.05);
    return values;
}

bool closeTo(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Values more than 1e-9 apart count as different.
        if (std::abs(a[i] - b[i]) > 1e-9)
            return false;
    }
    return true;
}

} // namespace nuvrel::testing
