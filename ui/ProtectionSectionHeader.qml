import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The header of one category's findings; clicking it folds the section.
AbstractButton {
    id: root
    // The category's entry of ScanStateView.groups.
    required property var group
    readonly property string title: group ? group.name : ""
    // The rows the section shows.
    required property int count
    required property bool collapsed
    required property bool removable
    required property string tooltip
    readonly property string categoryIcon: group ? group.icon : "shield.checkered"

    signal toggleCollapsed()
    signal selectAll(var ids, bool selected)

    implicitHeight: 40
    onClicked: toggleCollapsed()
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: (collapsed ? "Folded, " : "") + (group ? group.count : 0) + " findings"
    background: Item {
        FocusRing {
            visible: root.visualFocus
            cornerRadius: Theme.radiusMedium
        }
    }

    contentItem: RowLayout {
        spacing: Theme.spacingSmall
        SymbolText {
            symbol: root.collapsed ? "chevron.right" : "chevron.down"
            size: 16
            color: Theme.secondaryText
        }
        SymbolText {
            symbol: root.categoryIcon
            size: 16
            color: Modules.color(AppModule.Protection)
        }
        Text {
            text: root.title
            font.pixelSize: Theme.fontSizeSubheadline
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
        Text {
            objectName: "sectionCount"
            text: root.count
            font: Theme.captionFont
            color: Theme.secondaryText
        }
        InfoTooltip { text: root.tooltip }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "selectAllButton"
            visible: root.removable
            flat: true
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Accessible.name: text + " " + root.title
            text: root.group && root.group.allSelected ? "Deselect All" : "Select All"
            onClicked: root.selectAll(root.group.ids, !root.group.allSelected)
        }
    }
}
