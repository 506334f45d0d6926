#include "app/MacHealth.h"
#include "app/model/PlatformWords.h"

namespace nuvrel {
namespace {

constexpr double bytesPerGiB = 1073741824.0;
constexpr double lowDiskGiB = 10;
constexpr double tightDiskGiB = 30;

} // namespace

double freeGiB(qint64 freeDiskSpace)
{
    return double(freeDiskSpace) / bytesPerGiB;
}

double usedShare(qint64 totalDiskSpace, qint64 freeDiskSpace)
{
    if (totalDiskSpace <= 0)
        return 0;
    return double(totalDiskSpace - freeDiskSpace) / double(totalDiskSpace);
}

QString macHealthStatus(double freeGiB, const QString &memoryPressure, BatteryHealthRating batteryRating)
{
    if (freeGiB < lowDiskGiB || memoryPressure == QLatin1String("High") || batteryRating == BatteryHealthRating::poor)
        return QStringLiteral("Poor");
    if (freeGiB < tightDiskGiB || memoryPressure == QLatin1String("Medium")
        || batteryRating == BatteryHealthRating::fair)
        return QStringLiteral("Fair");
    return QStringLiteral("Good");
}

HealthRecommendation healthRecommendation(double freeGiB, const QString &memoryPressure,
                                          BatteryHealthRating batteryRating)
{
    if (freeGiB < lowDiskGiB)
        return {QStringLiteral("You are low on disk space."), QStringLiteral("Scan for Clutter"), AppModule::myClutter};
    if (memoryPressure == QLatin1String("High"))
        return {QStringLiteral("Memory pressure is high."), QStringLiteral("View Memory"), AppModule::performance};
    if (batteryRating == BatteryHealthRating::poor)
        return {QStringLiteral("Battery health is declining."), QStringLiteral("Check Battery"),
                AppModule::performance};
    return {PlatformWords::text(QStringLiteral("Your Mac is healthy!")), QStringLiteral("Run Smart Care"),
            AppModule::smartCare};
}

HealthVerdict healthVerdict(qint64 freeDiskSpace, const QString &memoryPressure, BatteryHealthRating batteryRating)
{
    HealthVerdict verdict;
    verdict.freeGiB = freeGiB(freeDiskSpace);
    verdict.status = macHealthStatus(verdict.freeGiB, memoryPressure, batteryRating);
    verdict.recommendation = healthRecommendation(verdict.freeGiB, memoryPressure, batteryRating);
    return verdict;
}

} // namespace nuvrel
