/*
 * Turns the figures QML passes into the health verdict, its recommendation and its colour. Free
 * disk bytes go through freeGiB and the integer rating goes through ratingAt, and then the shared
 * health functions are called. Only the host name comes from the system.
 */
#include "Health.h"
#include "app/model/PlatformWords.h"

#include "StatusStyle.h"
#include "app/MacHealth.h"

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
    // The map's keys become the property names QML reads. The module is cast to int so that it
    // compares with the sidebar's row indices.
    return {{QStringLiteral("message"), chosen.message},
            {QStringLiteral("button"), chosen.buttonTitle},
            {QStringLiteral("module"), int(chosen.module)}};
}

QColor Health::statusColor(const QString &status) const
{
    return status::healthStatusColor(status);
}

QString Health::computerName() const
{
    const QString name = QSysInfo::machineHostName();
    // An empty host name falls back to the platform's word looked up for "Mac".
    return name.isEmpty() ? PlatformWords::text(QStringLiteral("Mac")) : name;
}

} // namespace nuvrel
