pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Nuvrel

// What the last review found and this one no longer does, below the
// findings: "Removed since …" and one row per entry, name and path.
ColumnLayout {
    id: root
    required property string heading
    // [{ name, path }]
    required property var entries

    visible: entries.length > 0
    spacing: 6

    Text {
        objectName: "removedHeading"
        Layout.topMargin: 12
        text: root.heading + " (" + root.entries.length + ")"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.secondaryText
    }
    Repeater {
        model: root.entries
        delegate: Rectangle {
            id: row
            required property var modelData
            Layout.fillWidth: true
            implicitHeight: texts.implicitHeight + 16
            radius: 10
            color: "transparent"
            border.color: Theme.divider
            ColumnLayout {
                id: texts
                anchors.fill: parent
                anchors.margins: 8
                anchors.leftMargin: 12
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: row.modelData.name
                    elide: Text.ElideMiddle
                    font.pixelSize: 13
                    font.strikeout: true
                    color: Theme.secondaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: row.modelData.path
                    elide: Text.ElideMiddle
                    font.pixelSize: 11
                    color: Theme.tertiaryText
                }
            }
        }
    }
}
