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
    ToolTip.visible: hovered
    ToolTip.text: help
    ToolTip.delay: 500

    contentItem: SymbolText {
        symbol: root.symbol
        size: 14
        color: root.hovered ? Theme.primaryText : Theme.secondaryText
    }
}
