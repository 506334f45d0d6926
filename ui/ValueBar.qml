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
        radius: 4
        color: Theme.track
    }
    Rectangle {
        objectName: "valueFill"
        height: parent.height
        width: Math.max(0, root.width * root.value / 100)
        radius: 4
        color: root.fillColor
    }
}
