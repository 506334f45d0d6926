#pragma once

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace nuvrel {

// QML face of the health verdict and of the Performance screen's and tray
// panel's threshold choices.
class Health : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // rating is a BatteryHealthRating as QML hands it over.
    Q_INVOKABLE QString status(qint64 freeDiskSpace, const QString &memoryPressure, int rating) const;
    // { message, button, module } with module as the module's index.
    Q_INVOKABLE QVariantMap recommendation(qint64 freeDiskSpace, const QString &memoryPressure, int rating) const;
    Q_INVOKABLE QString freeSpaceText(qint64 freeDiskSpace) const;
    Q_INVOKABLE double diskBarFill(qint64 totalDiskSpace, qint64 freeDiskSpace) const;
    Q_INVOKABLE QColor diskBarColor(qint64 totalDiskSpace, qint64 freeDiskSpace) const;
    Q_INVOKABLE QColor statusColor(const QString &status) const;
    Q_INVOKABLE QColor pressureColor(const QString &memoryPressure) const;
    Q_INVOKABLE QColor cpuColor(double cpuUsage) const;
    Q_INVOKABLE QColor batteryColor(int level) const;
    Q_INVOKABLE QString batteryIcon(bool charging) const;
    Q_INVOKABLE QString wholePercent(double value) const;
    Q_INVOKABLE QString decimalPercent(double value) const;
    // The computer's name; the platform's word for a computer when it has none.
    Q_INVOKABLE QString computerName() const;
};

} // namespace nuvrel
