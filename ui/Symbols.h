#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace nuvrel {

// QML face of the symbol table: Symbols.glyph("gear") is the text to show in
// the symbol font.
class Symbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    using QObject::QObject;
    QString family() const;
    // Empty for a name the table lacks (the table test keeps that from happening).
    Q_INVOKABLE QString glyph(const QString &name) const;
};

} // namespace nuvrel
