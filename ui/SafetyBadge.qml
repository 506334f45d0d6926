import QtQuick
import Nuvrel

// A dot in the safety level's colour and, unless compact, its text.
Row {
    id: root
    required property int level
    property bool compact: false

    spacing: Theme.spacingXXSmall
    Rectangle {
        width: 8; height: 8; radius: Theme.radiusSmall
        color: Status.safetyColor(root.level)
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        objectName: "safetyText"
        visible: !root.compact
        text: Status.safetyText(root.level)
        color: Status.safetyColor(root.level)
        font.pixelSize: Theme.fontSizeFootnote
        font.weight: Font.Medium
        anchors.verticalCenter: parent.verticalCenter
    }
}
