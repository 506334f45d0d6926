import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The findings of a scan as one lazy list: a section per category (icon,
// name, size and "Select All"/"Deselect All") over that category's rows.
// Only the rows in view exist; a tick changes its row in place. The screen
// puts its summary and actions in the header, which scrolls with the rows.
ListView {
    id: root
    required property ScanStateView view
    required property int module
    property bool showUnusedTag: false

    // The entry of view.groups for a section (its category as text).
    function group(section) {
        return view.groups.find(g => String(g.category) === section) // qmllint disable type
    }

    objectName: "findingsList"
    clip: true
    // Rows leaving the view are refilled for the rows coming in.
    reuseItems: true
    spacing: Theme.spacingHairline
    boundsBehavior: Flickable.StopAtBounds
    model: view.findings
    ScrollBar.vertical: ScrollBar {}

    section.property: "category"
    section.delegate: Item {
        id: header
        // Not a required property: the list hands a header it takes from
        // its cache a new section only through the context, and a required
        // one would keep the category it was made for.
        readonly property string category: section // qmllint disable unqualified
        // Created by the list outside this file's scope: reached through it.
        readonly property FindingsList list: ListView.view as FindingsList
        readonly property var group: list.group(category)
        readonly property string title: group ? group.name : ""
        objectName: "sectionHeader"
        width: ListView.view.width
        implicitHeight: headerRow.implicitHeight + Theme.spacingSmall + Theme.spacingHairline

        RowLayout {
            id: headerRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.spacingHairline
            anchors.leftMargin: Theme.spacingRegular
            anchors.rightMargin: Theme.spacingRegular
            spacing: Theme.spacingSmall
            SymbolText {
                symbol: header.group ? header.group.icon : ""
                color: Modules.color(header.list.module)
            }
            Text {
                text: header.title
                font.pixelSize: Theme.fontSizeCallout
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            Text {
                text: Status.fileBytes(header.group ? header.group.size : 0)
                font: Theme.captionFont
                color: Theme.secondaryText
            }
            Item { Layout.fillWidth: true }
            // Ticks the whole category, or unticks it when all of it is ticked;
            // by click, Space or Enter.
            Text {
                id: selectAll
                objectName: "selectAllText"
                readonly property bool allSelected: header.group ? header.group.allSelected : false
                function toggle() {
                    if (header.group)
                        header.list.view.setSelected(header.group.ids, !allSelected)
                }
                text: allSelected ? "Deselect All" : "Select All"
                font: Theme.captionFont
                color: Modules.color(header.list.module)
                activeFocusOnTab: true
                Keys.onSpacePressed: toggle()
                Keys.onReturnPressed: toggle()
                Keys.onEnterPressed: toggle()
                Accessible.role: Accessible.CheckBox
                Accessible.name: "Select All " + header.title
                Accessible.description: (header.group ? Words.count(header.group.count, "item", "items") + ", " : "")
                                        + Status.fileBytes(header.group ? header.group.size : 0)
                Accessible.checkable: true
                Accessible.checked: allSelected
                Accessible.focusable: true
                Accessible.onToggleAction: toggle()
                Accessible.onPressAction: toggle()
                TapHandler { onTapped: selectAll.toggle() }
                FocusRing {
                    visible: selectAll.activeFocus
                    cornerRadius: Theme.radiusSmall
                }
            }
        }
    }

    delegate: FindingRow {
        required property string path
        readonly property FindingsList list: ListView.view as FindingsList
        objectName: "findingRow"
        canExcludeFolder: AppState.exclusions.offersFolderOf(path)
        width: list.width
        module: list.module
        showUnusedTag: list.showUnusedTag
        onToggled: list.view.toggle(itemId)
        onRevealRequested: list.view.reveal(itemId)
        onExcludeRequested: (folder) => list.view.findingList.exclude(itemId, folder)
    }
}
