#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace nuvrel {

// The symbols My Clutter shows for photo sources and for file types.
class ClutterSymbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The source label's symbol; "folder" for a label not in the table.
    Q_INVOKABLE static QString sourceIcon(const QString &label);
    // The symbol of a file by the lower-cased extension of its name.
    Q_INVOKABLE static QString fileTypeIcon(const QString &name);
    // Whether the name ends in one of the image extensions the photo scan
    // reports, so a thumbnail can be asked for.
    Q_INVOKABLE static bool isImageName(const QString &name);
};

} // namespace nuvrel
