#pragma once

#include "app/BatteryHealth.h"
#include "app/model/CleanableItem.h"

#include <QColor>
#include <QString>

namespace nuvrel::status {

// The threshold choices of the status widgets and shared components, kept
// apart from QML so that their boundaries can be tested as plain functions.

QString batteryIcon(int level, bool charging);
QColor batteryChargeColor(int level);

using HealthRating = BatteryHealthRating;
QString healthRatingText(HealthRating rating);
QString healthIcon(HealthRating rating);
QColor healthColor(HealthRating rating);
QColor healthBarColor(double healthPercent);

QColor ramColor(double memoryUsage);

// used ÷ total, 0 when total is not above 0; deliberately not clamped.
double storageRatio(qint64 used, qint64 total);
// True when the bar should warn: red to orange instead of blue to cyan.
bool storageIsCritical(qint64 used, qint64 total);
QColor storageGradientStart(qint64 used, qint64 total);
QColor storageGradientEnd(qint64 used, qint64 total);
// The fill never gets narrower than the bar is high.
double storageFillWidth(double availableWidth, qint64 used, qint64 total, double height);

QColor safetyColor(SafetyLevel level);

// progress × 100 truncated towards zero, then "%": 0.999 → "99%", 1.25 → "125%".
QString progressText(double progress);

} // namespace nuvrel::status
