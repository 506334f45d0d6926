import QtQuick
import Nuvrel

// "New since …" or "Changed since …" beside a finding: a small tinted tag.
Rectangle {
    id: root
    required property string text
    // A ReviewChange.
    required property int change
    readonly property color tint: change === ReviewChange.Added ? Theme.blue : Theme.purple

    visible: text.length > 0
    implicitWidth: label.implicitWidth + Theme.spacingRegular
    implicitHeight: label.implicitHeight + Theme.spacingXXSmall
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, Theme.dark ? 0.3 : 0.14)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        objectName: "changeMark"
        anchors.centerIn: parent
        text: root.text
        font.pixelSize: Theme.fontSizeMini
        font.weight: Font.DemiBold
        color: Theme.dark ? Qt.lighter(root.tint, 1.5) : root.tint
    }
}
