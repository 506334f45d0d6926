/*
 * Builds a QIcon for a symbol name by painting its glyph from the symbol font, in the given
 * colour, onto transparent square pixmaps at five sizes.
 */
#include "SymbolIcon.h"

#include "SymbolTable.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace nuvrel {

QIcon symbolIcon(const QString &name, const QColor &color)
{
    QIcon icon;
    const auto glyph = symbolGlyph(name);
    for (int side : {16, 22, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        // An unknown name still yields transparent pixmaps, giving a blank icon rather than a null
        // one.
        if (glyph) {
            QPainter painter(&pixmap);
            QFont font(QString::fromLatin1(symbolFontFamily));
            font.setPixelSize(side);
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(QChar(*glyph)));
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace nuvrel
