import QtQuick
import QtQuick.Controls
import Nuvrel

// One tab of the settings bar: its symbol over its title. A tab button, so
// that assistive technology tells which tab is selected.
TabButton {
    id: root
    required property string title
    required property string symbol
    required property bool selected

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: title
    // Bound, not toggled: the caller says which one is selected, and as a
    // tab among others a click never unchecks it.
    checked: selected
    padding: 0
    Accessible.checkable: true
    Accessible.checked: checked
    implicitWidth: 96
    implicitHeight: 52

    background: Rectangle {
        radius: Theme.radiusRegular
        color: root.selected ? Qt.rgba(0, 0.478, 1, 0.14) : root.hovered ? Theme.hoverFill : "transparent"
        FocusRing {
            visible: root.visualFocus
            anchors.margins: 0
            cornerRadius: parent.radius
        }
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
