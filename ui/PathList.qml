pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// Stored paths, one a row, each with one action button.
ColumnLayout {
    id: root
    required property list<string> paths
    required property string emptyText
    required property string actionText
    signal activated(string path)

    spacing: Theme.spacingXXSmall
    Text {
        visible: root.paths.length === 0
        text: root.emptyText
        font: Theme.bodyFont
        color: Theme.secondaryText
    }
    Repeater {
        model: root.paths
        delegate: RowLayout {
            id: row
            required property string modelData
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Text {
                Layout.fillWidth: true
                text: row.modelData
                elide: Text.ElideMiddle
                font: Theme.bodyFont
                color: Theme.primaryText
            }
            Button {
                text: root.actionText
                onClicked: root.activated(row.modelData)
            }
        }
    }
}
