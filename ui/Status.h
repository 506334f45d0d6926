#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqml.h>

namespace nuvrel {

// QML face of the status choices and of the byte-count formatter.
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
    Q_INVOKABLE QString healthRatingText(int rating) const;
    Q_INVOKABLE QString healthIcon(int rating) const;
    Q_INVOKABLE QColor healthColor(int rating) const;
    Q_INVOKABLE QColor healthBarColor(double healthPercent) const;
    Q_INVOKABLE QColor ramColor(double memoryUsage) const;
    Q_INVOKABLE double storageRatio(qint64 used, qint64 total) const;
    Q_INVOKABLE QColor storageGradientStart(qint64 used, qint64 total) const;
    Q_INVOKABLE QColor storageGradientEnd(qint64 used, qint64 total) const;
    Q_INVOKABLE double storageFillWidth(double availableWidth, qint64 used, qint64 total, double height) const;
    Q_INVOKABLE QString progressText(double progress) const;
    Q_INVOKABLE QString safetyText(int level) const;
    Q_INVOKABLE QColor safetyColor(int level) const;
};

} // namespace nuvrel
