#pragma once

#include "app/BatteryHealth.h"
#include "app/model/CleanableItem.h"

#include <QColor>
#include <QString>

namespace nuvrel::status {

// The threshold choices of the status widgets, the Performance screen, the
// tray panel and shared components, kept apart from QML so that their
// boundaries can be tested as plain functions.

// The status widgets' battery: graded by level, the bolt while charging.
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
double storageFillWidth(double availableWidth, double usedRatio, double height);

QColor safetyColor(SafetyLevel level);

// progress × 100 truncated towards zero, then "%": 0.999 → "99%", 1.25 → "125%".
QString progressText(double progress);

// "High" red, "Medium" orange, anything else green.
QColor pressureColor(const QString &memoryPressure);
// "Poor" red, "Fair" orange, anything else green.
QColor healthStatusColor(const QString &status);
// Above 80 red, above 50 orange, else green.
QColor cpuColor(double cpuUsage);
// The tray's battery card shows one fixed symbol, the bolt while charging,
// whatever the level: below 21 red, else green.
QColor batteryCardColor(int level);
QString batteryCardIcon(bool charging);
// The tray's disk bar: red above 90 % used, else blue.
QColor diskBarColor(double usedShare);
// Share of the bar to fill: usedShare kept within 0–1.
double diskBarFill(double usedShare);

// value truncated towards zero, then "%": 80.9 → "80%".
QString wholePercent(double value);
// One decimal, then "%": 12.345 → "12.3%".
QString decimalPercent(double value);

} // namespace nuvrel::status
