import QtQuick
import QtQuick.Controls
import Nuvrel

// One tab of the settings bar: its symbol over its title.
AbstractButton {
    id: root
    required property string title
    required property string symbol
    required property bool selected

    hoverEnabled: true
    implicitWidth: 96
    implicitHeight: 52

    background: Rectangle {
        radius: Theme.radiusRegular
        color: root.selected ? Qt.rgba(0, 0.478, 1, 0.14) : root.hovered ? Theme.hoverFill : "transparent"
    }
    contentItem: Column {
        spacing: Theme.spacingHairline
        SymbolText {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: root.symbol
            size: 20
            color: root.selected ? Theme.blue : Theme.secondaryText
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            font.pixelSize: Theme.fontSizeCaption
            color: root.selected ? Theme.blue : Theme.primaryText
        }
    }
}
