import QtQuick
import QtQuick.Layouts
import Nuvrel

// "Scan Again" below a module's results.
RowLayout {
    id: root
    signal clicked()

    spacing: Theme.spacingXSmall
    activeFocusOnTab: true
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Accessible.role: Accessible.Button
    Accessible.name: "Scan Again"
    Accessible.focusable: true
    Accessible.onPressAction: root.clicked()
    SymbolText {
        symbol: "arrow.clockwise"
        size: 13
        color: Theme.secondaryText
    }
    Text {
        text: "Scan Again"
        // The focus mark of a link-like control.
        font.underline: root.activeFocus
        font.pixelSize: Theme.fontSizeCallout
        font.weight: Font.Medium
        color: root.activeFocus ? Theme.blue : Theme.secondaryText
    }
    TapHandler { onTapped: root.clicked() }
}
