import QtQuick
import Nuvrel

// The ring drawn around the control that has the keyboard focus; place it
// inside the control and bind `visible` to its focus.
Rectangle {
    property real cornerRadius: Theme.radiusRegular

    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.blue
    z: 100
}
