#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqml.h>

namespace nuvrel {

// QML face of how figures are shown: the byte-count formatter, percents, and
// the colour and symbol choices of the status widgets, the Performance
// screen and the tray panel. The health verdict itself is Health's.
class Status : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString fileBytes(qint64 bytes) const;
    Q_INVOKABLE QString memoryBytes(qint64 bytes) const;
    Q_INVOKABLE QString batteryIcon(int level, bool charging) const;
    Q_INVOKABLE QColor batteryChargeColor(int level) const;
    // The tray panel's battery card.
    Q_INVOKABLE QString batteryCardIcon(bool charging) const;
    Q_INVOKABLE QColor batteryCardColor(int level) const;
    Q_INVOKABLE QString healthRatingText(int rating) const;
    Q_INVOKABLE QString healthIcon(int rating) const;
    Q_INVOKABLE QColor healthColor(int rating) const;
    Q_INVOKABLE QColor healthBarColor(double healthPercent) const;
    Q_INVOKABLE QColor ramColor(double memoryUsage) const;
    Q_INVOKABLE QColor pressureColor(const QString &memoryPressure) const;
    Q_INVOKABLE QColor cpuColor(double cpuUsage) const;
    Q_INVOKABLE double storageRatio(qint64 used, qint64 total) const;
    Q_INVOKABLE QColor storageGradientStart(qint64 used, qint64 total) const;
    Q_INVOKABLE QColor storageGradientEnd(qint64 used, qint64 total) const;
    Q_INVOKABLE double storageFillWidth(double availableWidth, double usedRatio, double height) const;
    // The tray panel's disk bar and its caption.
    Q_INVOKABLE double diskBarFill(qint64 totalDiskSpace, qint64 freeDiskSpace) const;
    Q_INVOKABLE QColor diskBarColor(qint64 totalDiskSpace, qint64 freeDiskSpace) const;
    Q_INVOKABLE QString freeSpaceText(qint64 freeDiskSpace) const;
    Q_INVOKABLE QString progressText(double progress) const;
    Q_INVOKABLE QString wholePercent(double value) const;
    Q_INVOKABLE QString decimalPercent(double value) const;
    Q_INVOKABLE QString safetyText(int level) const;
    Q_INVOKABLE QColor safetyColor(int level) const;
};

} // namespace nuvrel
