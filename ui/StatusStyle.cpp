/*
 * Holds the threshold choices behind the status visuals, each function mapping a level, percent,
 * share, rating or label to an icon name, a system colour or a percent string. The functions share
 * no state; both storage gradient ends decide through storageIsCritical, which itself uses
 * storageRatio.
 */
#include "StatusStyle.h"

#include "app/BatteryHealth.h"
#include "SystemColors.h"

#include <algorithm>
#include <cmath>

namespace nuvrel::status {

QString batteryIcon(int level, bool charging)
{
    // Charging wins over level: charging at 10 still shows the bolt.
    if (charging)
        return QStringLiteral("battery.100percent.bolt");
    if (level >= 75 && level <= 100)
        return QStringLiteral("battery.100percent");
    if (level >= 50 && level <= 74)
        return QStringLiteral("battery.75percent");
    if (level >= 25 && level <= 49)
        return QStringLiteral("battery.50percent");
    // Any level outside 25–100, including negatives and values above 100 such as 120, falls
    // through to this icon.
    return QStringLiteral("battery.25percent");
}

QColor batteryChargeColor(int level)
{
    // Boundaries are inclusive: 20 is red, 21 through 40 orange, 41 green.
    if (level <= 20)
        return QColor::fromRgb(systemColor::red);
    if (level <= 40)
        return QColor::fromRgb(systemColor::orange);
    return QColor::fromRgb(systemColor::green);
}

QString healthRatingText(HealthRating rating)
{
    return rawValue(rating);
}

QString healthIcon(HealthRating rating)
{
    switch (rating) {
    case HealthRating::excellent:
        return QStringLiteral("checkmark.seal.fill");
    case HealthRating::good:
        return QStringLiteral("checkmark.circle.fill");
    case HealthRating::fair:
        return QStringLiteral("exclamationmark.triangle.fill");
    case HealthRating::poor:
        return QStringLiteral("xmark.octagon.fill");
    }
    // Reached only for a value outside the four cases; the result is an empty name.
    return {};
}

QColor healthColor(HealthRating rating)
{
    switch (rating) {
    case HealthRating::excellent:
        return QColor::fromRgb(systemColor::green);
    case HealthRating::good:
        return QColor::fromRgb(systemColor::blue);
    case HealthRating::fair:
        return QColor::fromRgb(systemColor::orange);
    case HealthRating::poor:
        return QColor::fromRgb(systemColor::red);
    }
    return {};
}

QColor healthBarColor(double healthPercent)
{
    // Each step includes its bound: 90 is green, 89.9 blue, 70 orange, 69.9 red.
    if (healthPercent >= 90)
        return QColor::fromRgb(systemColor::green);
    if (healthPercent >= 80)
        return QColor::fromRgb(systemColor::blue);
    if (healthPercent >= 70)
        return QColor::fromRgb(systemColor::orange);
    return QColor::fromRgb(systemColor::red);
}

QColor ramColor(double memoryUsage)
{
    // Strict comparisons: exactly 85 is orange and exactly 65 is cyan.
    if (memoryUsage > 85)
        return QColor::fromRgb(systemColor::red);
    if (memoryUsage > 65)
        return QColor::fromRgb(systemColor::orange);
    return QColor::fromRgb(systemColor::cyan);
}

double storageRatio(qint64 used, qint64 total)
{
    // A total of 0 or less gives 0 instead of dividing; used above total passes through, so 150 of
    // 100 gives 1.5.
    return total > 0 ? double(used) / double(total) : 0.0;
}

bool storageIsCritical(qint64 used, qint64 total)
{
    // Strictly above 0.9: 90 of 100 stays blue to cyan, while 91 of 100 turns red to orange.
    return total > 0 && storageRatio(used, total) > 0.9;
}

QColor storageGradientStart(qint64 used, qint64 total)
{
    return QColor::fromRgb(storageIsCritical(used, total) ? systemColor::red : systemColor::blue);
}

QColor storageGradientEnd(qint64 used, qint64 total)
{
    return QColor::fromRgb(storageIsCritical(used, total) ? systemColor::orange : systemColor::cyan);
}

double storageFillWidth(double availableWidth, double usedRatio, double height)
{
    // With width 200, ratio 0.01 and height 8, the 2 is raised to 8, so a nearly empty bar stays
    // visible.
    return std::max(availableWidth * usedRatio, height);
}

QColor safetyColor(SafetyLevel level)
{
    switch (level) {
    case SafetyLevel::safe:
        return QColor::fromRgb(systemColor::green);
    case SafetyLevel::moderate:
        return QColor::fromRgb(systemColor::orange);
    case SafetyLevel::caution:
        return QColor::fromRgb(systemColor::red);
    }
    return {};
}

QString progressText(double progress)
{
    if (!std::isfinite(progress))
        return QStringLiteral("0%");
    // A hair of tolerance so that steps such as 0.29 read 29% and not 28%
    // (0.29 × 100 is 28.999… in binary floating point).
    double percent = std::trunc(progress * 100.0 + (progress >= 0 ? 1e-9 : -1e-9));
    // For -0.004, trunc(-0.4 - 1e-9) is -0.0, which equals 0, so assigning 0 drops the sign.
    if (percent == 0)
        percent = 0; // no "-0%"
    return QString::number(percent, 'f', 0) + QLatin1Char('%');
}

QColor pressureColor(const QString &memoryPressure)
{
    // Exact, case-sensitive matches: "high" or "HIGH" falls through to green.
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
    if (cpuUsage > 80)
        return QColor::fromRgb(systemColor::red);
    if (cpuUsage > 50)
        return QColor::fromRgb(systemColor::orange);
    return QColor::fromRgb(systemColor::green);
}

QColor batteryCardColor(int level)
{
    // 20 is red and 21 green, with no orange step, unlike batteryChargeColor.
    return QColor::fromRgb(level < 21 ? systemColor::red : systemColor::green);
}

QString batteryCardIcon(bool charging)
{
    return charging ? QStringLiteral("battery.100.bolt") : QStringLiteral("battery.75");
}

QColor diskBarColor(double usedShare)
{
    // Exactly 0.9 stays blue, and a NaN share also gives blue because the comparison is false.
    return QColor::fromRgb(usedShare > 0.9 ? systemColor::red : systemColor::blue);
}

double diskBarFill(double usedShare)
{
    // std::clamp would hand a NaN back unchanged, so non-finite shares are caught first and read
    // as an empty bar.
    if (!std::isfinite(usedShare))
        return 0;
    return std::clamp(usedShare, 0.0, 1.0);
}

QString wholePercent(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0%");
    double whole = std::trunc(value);
    if (whole == 0)
        whole = 0; // no "-0%"
    return QString::number(whole, 'f', 0) + QLatin1Char('%');
}

QString decimalPercent(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // %% prints a literal percent sign; a non-finite value has already become 0, so it prints
    // 0.0%.
    return QString::asprintf("%.1f%%", value);
}

} // namespace nuvrel::status
