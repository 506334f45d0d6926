#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace nuvrel {

// QML face of the platform's words (app/model/PlatformWords.h): screens show
// Words.text("Reveal in Finder") and get what this platform calls it.
class Words : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString text(const QString &original) const;
    // "1 application", "0 applications", "3 applications": the count with
    // the noun in the number it takes.
    Q_INVOKABLE QString count(qint64 count, const QString &singular, const QString &plural) const;
    // The disk card's title: the label of the home folder's volume, or the
    // name of the system disk when it has none.
    Q_INVOKABLE QString diskTitle() const;
    // Whether this platform can tell that another application stopped
    // responding; where it cannot, the switch for it is not shown.
    Q_INVOKABLE bool detectsHungApplications() const;
};

} // namespace nuvrel
