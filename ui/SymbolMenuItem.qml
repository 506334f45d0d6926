import QtQuick
import QtQuick.Controls
import Nuvrel

// A menu entry with a platform symbol before its text; destructive ones in red.
MenuItem {
    id: root
    required property string symbol
    property bool destructive: false

    contentItem: Row {
        spacing: Theme.spacingSmall
        SymbolText {
            symbol: root.symbol
            size: 14
            color: root.destructive ? Theme.red : Theme.primaryText
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: root.text
            color: root.destructive ? Theme.red : Theme.primaryText
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
