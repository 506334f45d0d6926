#pragma once

#include "app/AppState.h"

#include <optional>

namespace nuvrel {

using BatteryHealthRating = AppState::BatteryHealthRating;

// "Excellent", "Good", "Fair", "Poor".
QString rawValue(BatteryHealthRating rating);
// Nothing for any text that is not one of the raw values.
std::optional<BatteryHealthRating> batteryHealthRatingFromRaw(const QString &raw);

// The first rule that holds: health ≥ 90 % and under 30 % of the rated cycles
// used is excellent, ≥ 80 % and under 60 % good, ≥ 70 % and under 80 % fair;
// anything else is poor.
BatteryHealthRating rateBatteryHealth(double healthPercent, double cycleRatio);

} // namespace nuvrel
