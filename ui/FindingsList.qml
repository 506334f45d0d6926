import QtQuick
import QtQuick.Layouts
import Nuvrel

// The findings of a scan, one block per category: a header with icon, name,
// size and "Select All"/"Deselect All", then the rows of that category.
ColumnLayout {
    id: root
    required property ScanStateView view
    required property int module
    property bool showUnusedTag: false

    spacing: 8

    Repeater {
        model: root.view.groups
        delegate: ColumnLayout {
            id: group
            required property var modelData
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                spacing: 8
                SymbolText {
                    symbol: group.modelData.icon
                    color: Modules.color(root.module)
                }
                Text {
                    text: group.modelData.name
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
                Text {
                    text: Status.fileBytes(group.modelData.size)
                    font: Theme.captionFont
                    color: Theme.secondaryText
                }
                Item { Layout.fillWidth: true }
                Text {
                    text: group.modelData.allSelected ? "Deselect All" : "Select All"
                    font: Theme.captionFont
                    color: Modules.color(root.module)
                    TapHandler {
                        onTapped: root.view.setSelected(group.modelData.ids, !group.modelData.allSelected)
                    }
                }
            }
            Repeater {
                model: root.view.findings
                delegate: FindingRow {
                    required property int category
                    Layout.fillWidth: true
                    visible: category === group.modelData.category
                    Layout.preferredHeight: visible ? implicitHeight : 0
                    module: root.module
                    showUnusedTag: root.showUnusedTag
                    onToggled: root.view.toggle(itemId)
                    onRevealRequested: root.view.reveal(itemId)
                    onExcludeRequested: (folder) => root.view.findingList.exclude(itemId, folder)
                }
            }
        }
    }
}
