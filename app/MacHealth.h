#pragma once

#include "app/BatteryHealth.h"
#include "app/model/AppModule.h"

#include <QString>

namespace nuvrel {

// The one-glance verdict of the tray panel and of `nuvrel-cli health`.

// Bytes as GiB (2^30).
double freeGiB(qint64 freeDiskSpace);
// Used share of the disk, 0 while the total is unknown (0 or less).
double usedShare(qint64 totalDiskSpace, qint64 freeDiskSpace);

// "Poor", "Fair" or "Good", the first that holds: under 10 GiB free, "High"
// pressure or a poor battery is poor; under 30 GiB, "Medium" pressure or a
// fair battery is fair.
QString macHealthStatus(double freeGiB, const QString &memoryPressure, BatteryHealthRating batteryRating);

struct HealthRecommendation
{
    QString message;
    QString buttonTitle;
    AppModule module = AppModule::smartCare;
};

// The first that holds: low disk, high pressure, a poor battery; otherwise
// the healthy message. A fair battery alone does not call for action.
HealthRecommendation healthRecommendation(double freeGiB, const QString &memoryPressure,
                                          BatteryHealthRating batteryRating);

// Both, from the current figures.
struct HealthVerdict
{
    double freeGiB = 0;
    QString status;
    HealthRecommendation recommendation;
};
HealthVerdict healthVerdict(qint64 freeDiskSpace, const QString &memoryPressure, BatteryHealthRating batteryRating);

} // namespace nuvrel
