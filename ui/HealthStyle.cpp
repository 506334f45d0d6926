/*
 * Maps status words and numeric readings onto system colours, symbol names and percent text. Each
 * function is stateless and compares against fixed boundaries, so unknown words fall through to
 * the last case.
 */
#include "HealthStyle.h"

#include "SystemColors.h"

#include <algorithm>
#include <cmath>

namespace nuvrel::status {

QColor pressureColor(const QString &memoryPressure)
{
    if (memoryPressure == QLatin1String("High"))
        return QColor::fromRgb(systemColor::red);
    if (memoryPressure == QLatin1String("Medium"))
        return QColor::fromRgb(systemColor::orange);
    return QColor::fromRgb(systemColor::green);
}

QColor healthStatusColor(const QString &status)
{
    if (status == QLatin1String("Poor"))
        return QColor::fromRgb(systemColor::red);
    if (status == QLatin1String("Fair"))
        return QColor::fromRgb(systemColor::orange);
    return QColor::fromRgb(systemColor::green);
}

QColor cpuColor(double cpuUsage)
{
    // The comparisons are strict: exactly 80 is orange, exactly 50 is green, and NaN fails both
    // and is green.
    if (cpuUsage > 80)
        return QColor::fromRgb(systemColor::red);
    if (cpuUsage > 50)
        return QColor::fromRgb(systemColor::orange);
    return QColor::fromRgb(systemColor::green);
}

QColor batteryCardColor(int level)
{
    // A level of 20 is red and 21 is green.
    return QColor::fromRgb(level < 21 ? systemColor::red : systemColor::green);
}

QString batteryCardIcon(bool charging)
{
    return charging ? QStringLiteral("battery.100.bolt") : QStringLiteral("battery.75");
}

QColor diskBarColor(double usedShare)
{
    // Exactly 0.9 used stays blue, and so does NaN.
    return QColor::fromRgb(usedShare > 0.9 ? systemColor::red : systemColor::blue);
}

double diskBarFill(double usedShare)
{
    // std::clamp would let NaN through, so non-finite values are caught first. NaN and both
    // infinities give an empty bar.
    if (!std::isfinite(usedShare))
        return 0;
    return std::clamp(usedShare, 0.0, 1.0);
}

QString wholePercent(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0%");
    double whole = std::trunc(value);
    // trunc(-0.4) yields -0.0, which compares equal to 0. Assigning a plain 0 drops the sign.
    if (whole == 0)
        whole = 0; // no "-0%"
    return QString::number(whole, 'f', 0) + QLatin1Char('%');
}

QString decimalPercent(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // "%%" is printf's literal percent sign. A non-finite value prints as "0.0%".
    return QString::asprintf("%.1f%%", value);
}

} // namespace nuvrel::status
