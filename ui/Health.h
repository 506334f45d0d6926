#pragma once

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace nuvrel {

// QML face of the health verdict the tray panel shows: its word, its
// colour, the recommendation that goes with it, and whose health it is.
// How the figures behind it are shown is Status's.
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
    Q_INVOKABLE QColor statusColor(const QString &status) const;
    // The computer's name; the platform's word for a computer when it has none.
    Q_INVOKABLE QString computerName() const;
};

} // namespace nuvrel
