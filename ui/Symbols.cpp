/*
 * Gives QML the symbol font's family and, per name, the one-character glyph text, which is empty
 * when the table lacks the name.
 */
#include "Symbols.h"

#include "SymbolTable.h"

namespace nuvrel {

QString Symbols::family() const
{
    return QString::fromLatin1(symbolFontFamily);
}

QString Symbols::glyph(const QString &name) const
{
    const auto glyph = symbolGlyph(name);
    return glyph ? QString(QChar(*glyph)) : QString();
}

} // namespace nuvrel
