import QtQuick
import QtQuick.Controls
import Nuvrel

// The square tick box of the settings' checkboxes.
Rectangle {
    id: root
    required property CheckBox control

    x: control.leftPadding
    y: control.topPadding + (control.availableHeight - height) / 2
    width: 16; height: 16; radius: Theme.radiusSmall
    color: control.checked ? Theme.blue : Theme.cardBackground
    border.width: control.checked ? 0 : 1
    border.color: Theme.dark ? "#7c7c80" : "#b0b0b5"
    SymbolText {
        anchors.centerIn: parent
        visible: root.control.checked
        symbol: "checkmark"
        size: 13
        color: "white"
    }
}
