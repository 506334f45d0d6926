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
    spacing: Theme.spacingXSmall

    Text {
        objectName: "removedHeading"
        Layout.topMargin: Theme.spacingRegular
        text: root.heading + " (" + root.entries.length + ")"
        font.pixelSize: Theme.fontSizeCallout
        font.weight: Font.DemiBold
        color: Theme.secondaryText
    }
    Repeater {
        model: root.entries
        delegate: Rectangle {
            id: row
            required property var modelData
            Layout.fillWidth: true
            implicitHeight: texts.implicitHeight + 2 * Theme.spacingSmall
            radius: Theme.radiusLarge
            color: "transparent"
            border.color: Theme.divider
            ColumnLayout {
                id: texts
                anchors.fill: parent
                anchors.margins: Theme.spacingSmall
                anchors.leftMargin: Theme.spacingRegular
                spacing: Theme.spacingHairline
                Text {
                    Layout.fillWidth: true
                    text: row.modelData.name
                    elide: Text.ElideMiddle
                    font.pixelSize: Theme.fontSizeCallout
                    font.strikeout: true
                    color: Theme.secondaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: row.modelData.path
                    elide: Text.ElideMiddle
                    font.pixelSize: Theme.fontSizeFootnote
                    color: Theme.tertiaryText
                }
            }
        }
    }
}
