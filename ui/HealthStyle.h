#pragma once

#include <QColor>
#include <QString>

namespace nuvrel::status {

// The threshold choices of the Performance screen and the tray panel, kept
// apart from QML so that their boundaries can be tested as plain functions.

// "High" red, "Medium" orange, anything else green.
QColor pressureColor(const QString &memoryPressure);
// "Poor" red, "Fair" orange, anything else green.
QColor healthStatusColor(const QString &status);
// Above 80 red, above 50 orange, else green.
QColor cpuColor(double cpuUsage);
// The tray's battery card: below 21 red, else green.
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
