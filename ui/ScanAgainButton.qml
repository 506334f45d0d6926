import QtQuick
import QtQuick.Layouts
import Nuvrel

// "Scan Again" below a module's results.
RowLayout {
    id: root
    signal clicked()

    spacing: Theme.spacingXSmall
    SymbolText {
        symbol: "arrow.clockwise"
        size: 13
        color: Theme.secondaryText
    }
    Text {
        text: "Scan Again"
        font.pixelSize: Theme.fontSizeCallout
        font.weight: Font.Medium
        color: Theme.secondaryText
    }
    TapHandler { onTapped: root.clicked() }
}
