import QtQuick
import Nuvrel

// A gray track with a coloured fill of value percent of its width.
Item {
    id: root
    required property real value
    required property color fillColor

    implicitHeight: 8
    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSmall
        color: Theme.track
    }
    Rectangle {
        objectName: "valueFill"
        height: parent.height
        width: Math.max(0, root.width * root.value / 100)
        radius: Theme.radiusSmall
        color: root.fillColor
    }
}
