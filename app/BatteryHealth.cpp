#include "app/BatteryHealth.h"

#include <array>
#include <utility>

namespace nuvrel {
namespace {

constexpr std::array<std::pair<BatteryHealthRating, const char *>, 4> rawValues{{
    {BatteryHealthRating::excellent, "Excellent"},
    {BatteryHealthRating::good, "Good"},
    {BatteryHealthRating::fair, "Fair"},
    {BatteryHealthRating::poor, "Poor"},
}};

} // namespace

QString rawValue(BatteryHealthRating rating)
{
    for (const auto &[value, raw] : rawValues) {
        if (value == rating)
            return QString::fromLatin1(raw);
    }
    Q_UNREACHABLE();
}

std::optional<BatteryHealthRating> batteryHealthRatingFromRaw(const QString &raw)
{
    for (const auto &[value, text] : rawValues) {
        if (raw == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

BatteryHealthRating rateBatteryHealth(double healthPercent, double cycleRatio)
{
    if (healthPercent >= 90 && cycleRatio < 0.3)
        return BatteryHealthRating::excellent;
    if (healthPercent >= 80 && cycleRatio < 0.6)
        return BatteryHealthRating::good;
    if (healthPercent >= 70 && cycleRatio < 0.8)
        return BatteryHealthRating::fair;
    return BatteryHealthRating::poor;
}

} // namespace nuvrel
