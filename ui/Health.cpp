#include "Health.h"
#include "app/model/PlatformWords.h"

#include "HealthStyle.h"
#include "app/MacHealth.h"
#include "app/model/ByteCount.h"

#include <QSysInfo>

namespace nuvrel {
namespace {

// QML hands the rating over as an integer; anything out of range reads as
// the first case.
BatteryHealthRating ratingAt(int value)
{
    return static_cast<BatteryHealthRating>(value >= 0 && value < 4 ? value : 0);
}

} // namespace

QString Health::status(qint64 freeDiskSpace, const QString &memoryPressure, int rating) const
{
    return macHealthStatus(freeGiB(freeDiskSpace), memoryPressure, ratingAt(rating));
}

QVariantMap Health::recommendation(qint64 freeDiskSpace, const QString &memoryPressure, int rating) const
{
    const HealthRecommendation chosen = healthRecommendation(freeGiB(freeDiskSpace), memoryPressure, ratingAt(rating));
    return {{QStringLiteral("message"), chosen.message},
            {QStringLiteral("button"), chosen.buttonTitle},
            {QStringLiteral("module"), int(chosen.module)}};
}

QString Health::freeSpaceText(qint64 freeDiskSpace) const
{
    // The same figure, in the same form, as every other byte count on screen.
    return formatByteCount(freeDiskSpace, ByteCountStyle::file) + QStringLiteral(" free");
}

double Health::diskBarFill(qint64 totalDiskSpace, qint64 freeDiskSpace) const
{
    return status::diskBarFill(usedShare(totalDiskSpace, freeDiskSpace));
}

QColor Health::diskBarColor(qint64 totalDiskSpace, qint64 freeDiskSpace) const
{
    return status::diskBarColor(usedShare(totalDiskSpace, freeDiskSpace));
}

QColor Health::statusColor(const QString &status) const
{
    return status::healthStatusColor(status);
}

QColor Health::pressureColor(const QString &memoryPressure) const
{
    return status::pressureColor(memoryPressure);
}

QColor Health::cpuColor(double cpuUsage) const
{
    return status::cpuColor(cpuUsage);
}

QColor Health::batteryColor(int level) const
{
    return status::batteryCardColor(level);
}

QString Health::batteryIcon(bool charging) const
{
    return status::batteryCardIcon(charging);
}

QString Health::wholePercent(double value) const
{
    return status::wholePercent(value);
}

QString Health::decimalPercent(double value) const
{
    return status::decimalPercent(value);
}

QString Health::computerName() const
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? PlatformWords::text(QStringLiteral("Mac")) : name;
}

} // namespace nuvrel
