import QtQuick
import QtQuick.Controls
import Nuvrel

// A borderless symbol button with hover help.
AbstractButton {
    id: root
    required property string symbol
    required property string help

    hoverEnabled: true
    implicitWidth: 24
    implicitHeight: 24
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: help
    ToolTip.visible: hovered || visualFocus
    ToolTip.text: help
    ToolTip.delay: 500

    background: Item {
        FocusRing {
            visible: root.visualFocus
            cornerRadius: Theme.radiusMedium
        }
    }
    contentItem: SymbolText {
        symbol: root.symbol
        size: 14
        color: root.hovered ? Theme.primaryText : Theme.secondaryText
    }
}
