#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqml.h>

namespace nuvrel {

// The display attributes of the six modules, by index in sidebar order.
class Modules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString title(int module) const;
    Q_INVOKABLE QString subtitle(int module) const;
    Q_INVOKABLE QString icon(int module) const;
    Q_INVOKABLE QColor gradientStart(int module) const;
    Q_INVOKABLE QColor gradientEnd(int module) const;
    Q_INVOKABLE QColor color(int module) const;
};

} // namespace nuvrel
