import QtQuick
import QtQuick.Layouts
import Nuvrel

// "Scan Again" below a module's results.
RowLayout {
    id: root
    signal clicked()

    spacing: 6
    SymbolText {
        symbol: "arrow.clockwise"
        size: 13
        color: Theme.secondaryText
    }
    Text {
        text: "Scan Again"
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Theme.secondaryText
    }
    TapHandler { onTapped: root.clicked() }
}
