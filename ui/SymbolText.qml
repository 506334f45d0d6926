import QtQuick
import Nuvrel

// One platform symbol drawn from the symbol font.
Text {
    required property string symbol
    property int size: 14

    font.family: Symbols.family
    font.pixelSize: size
    text: Symbols.glyph(symbol)
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
