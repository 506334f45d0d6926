import QtQuick
import Nuvrel

// A dot in the safety level's colour and, unless compact, its text.
Row {
    id: root
    required property int level
    property bool compact: false

    spacing: 4
    Rectangle {
        width: 8; height: 8; radius: 4
        color: Status.safetyColor(root.level)
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        objectName: "safetyText"
        visible: !root.compact
        text: Status.safetyText(root.level)
        color: Status.safetyColor(root.level)
        font.pixelSize: 11
        font.weight: Font.Medium
        anchors.verticalCenter: parent.verticalCenter
    }
}
