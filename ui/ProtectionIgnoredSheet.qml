pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The paths left out of every review, each with "Restore".
SheetDialog {
    id: root
    objectName: "ignoredItemsSheet"
    width: 480
    title: "Ignored Items"

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall
        Text {
            visible: AppState.protection.ignores.paths.length === 0
            text: "No ignored items."
            color: Theme.secondaryText
        }
        Repeater {
            model: AppState.protection.ignores.paths
            delegate: RowLayout {
                id: entry
                required property string modelData
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                Text {
                    Layout.fillWidth: true
                    text: entry.modelData
                    elide: Text.ElideMiddle
                    color: Theme.primaryText
                }
                Button {
                    text: "Restore"
                    onClicked: AppState.protection.ignores.unignore(entry.modelData)
                }
            }
        }
    }
    footer: DialogButtonBox {
        background: null
        Button {
            text: "Done"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }
}
