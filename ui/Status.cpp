/*
 * Gives QML the formatting and colour choices by forwarding each call to the status functions or
 * to formatByteCount. Integers that stand for a health rating or safety level first pass through
 * enumAt, which turns any out-of-range number into the enumeration's first case, so the
 * switch-based functions always get a listed case. The disk bar calls turn total and free space
 * into one used share through usedShare before choosing fill and colour.
 */
#include "Status.h"

#include "StatusStyle.h"
#include "app/MacHealth.h"
#include "app/model/ByteCount.h"

namespace nuvrel {
namespace {

// QML hands enumerations over as integers; anything out of range reads as
// the first case instead of an invalid value.
template<typename Enum>
Enum enumAt(int value, int count)
{
    // Both bounds matter: with count 4, values 0 to 3 pass, while -1 and 4 each become 0.
    return static_cast<Enum>(value >= 0 && value < count ? value : 0);
}

status::HealthRating ratingAt(int value)
{
    // 4 covers the excellent, good, fair and poor cases that healthIcon and healthColor switch
    // over.
    return enumAt<status::HealthRating>(value, 4);
}

SafetyLevel levelAt(int value)
{
    // The bound comes from allSafetyLevels, so it follows that list's length instead of a fixed
    // number.
    return enumAt<SafetyLevel>(value, int(allSafetyLevels().size()));
}

} // namespace

QString Status::fileBytes(qint64 bytes) const
{
    return formatByteCount(bytes, ByteCountStyle::file);
}

QString Status::memoryBytes(qint64 bytes) const
{
    return formatByteCount(bytes, ByteCountStyle::memory);
}

QString Status::batteryIcon(int level, bool charging) const
{
    return status::batteryIcon(level, charging);
}

QColor Status::batteryChargeColor(int level) const
{
    return status::batteryChargeColor(level);
}

QString Status::batteryCardIcon(bool charging) const
{
    return status::batteryCardIcon(charging);
}

QColor Status::batteryCardColor(int level) const
{
    return status::batteryCardColor(level);
}

QString Status::healthRatingText(int rating) const
{
    // A stale or bad number from QML shows the first rating's text rather than an invalid value.
    return status::healthRatingText(ratingAt(rating));
}

QString Status::healthIcon(int rating) const
{
    return status::healthIcon(ratingAt(rating));
}

QColor Status::healthColor(int rating) const
{
    return status::healthColor(ratingAt(rating));
}

QColor Status::healthBarColor(double healthPercent) const
{
    return status::healthBarColor(healthPercent);
}

QColor Status::ramColor(double memoryUsage) const
{
    return status::ramColor(memoryUsage);
}

QColor Status::pressureColor(const QString &memoryPressure) const
{
    return status::pressureColor(memoryPressure);
}

QColor Status::cpuColor(double cpuUsage) const
{
    return status::cpuColor(cpuUsage);
}

double Status::storageRatio(qint64 used, qint64 total) const
{
    return status::storageRatio(used, total);
}

QColor Status::storageGradientStart(qint64 used, qint64 total) const
{
    return status::storageGradientStart(used, total);
}

QColor Status::storageGradientEnd(qint64 used, qint64 total) const
{
    return status::storageGradientEnd(used, total);
}

double Status::storageFillWidth(double availableWidth, double usedRatio, double height) const
{
    return status::storageFillWidth(availableWidth, usedRatio, height);
}

double Status::diskBarFill(qint64 totalDiskSpace, qint64 freeDiskSpace) const
{
    // Fill and colour take their share from the same usedShare call, so the bar's length and
    // colour agree.
    return status::diskBarFill(usedShare(totalDiskSpace, freeDiskSpace));
}

QColor Status::diskBarColor(qint64 totalDiskSpace, qint64 freeDiskSpace) const
{
    return status::diskBarColor(usedShare(totalDiskSpace, freeDiskSpace));
}

QString Status::freeSpaceText(qint64 freeDiskSpace) const
{
    // The same figure, in the same form, as every other byte count on screen.
    return formatByteCount(freeDiskSpace, ByteCountStyle::file) + QStringLiteral(" free");
}

QString Status::progressText(double progress) const
{
    return status::progressText(progress);
}

QString Status::wholePercent(double value) const
{
    return status::wholePercent(value);
}

QString Status::decimalPercent(double value) const
{
    return status::decimalPercent(value);
}

QString Status::safetyText(int level) const
{
    // The text is the level's raw value, and levelAt keeps it to a listed level.
    return rawValue(levelAt(level));
}

QColor Status::safetyColor(int level) const
{
    return status::safetyColor(levelAt(level));
}

} // namespace nuvrel
