#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace nuvrel {
namespace BatteryHealth {
Q_NAMESPACE
enum class Rating { excellent, good, fair, poor };
Q_ENUM_NS(Rating)
} // namespace BatteryHealth

using BatteryHealthRating = BatteryHealth::Rating;

// "Excellent", "Good", "Fair", "Poor".
QString rawValue(BatteryHealthRating rating);
// Nothing for any text that is not one of the raw values.
std::optional<BatteryHealthRating> batteryHealthRatingFromRaw(const QString &raw);

// The first rule that holds: health ≥ 90 % and under 30 % of the rated cycles
// used is excellent, ≥ 80 % and under 60 % good, ≥ 70 % and under 80 % fair;
// anything else is poor.
BatteryHealthRating rateBatteryHealth(double healthPercent, double cycleRatio);

} // namespace nuvrel
