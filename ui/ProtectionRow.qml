pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import QtQuick.Layouts
import Nuvrel

// One finding: tick box (removable categories only), name, detail, safety
// badge and a menu of what can be done with it.
Item {
    id: root
    required property ScanStateView review
    required property bool removable
    required property bool collapsed
    required property string itemId
    required property string name
    required property string detail
    required property string path
    required property int category
    required property int safetyLevel
    required property bool isSelected
    // "New since …" or "Changed since …"; empty when unchanged.
    property string mark: ""
    property int change: ReviewChange.Unchanged
    // A safe row tells how something stands (the malware definitions, a
    // place that cannot be read): information, shown without a badge.
    readonly property bool information: safetyLevel === SafetyLevel.Safe
    // Hidden by the "new or changed" filter.
    property bool filteredOut: false
    // Whether the desktop has a software updater to open.
    property bool canOpenSoftwareUpdate: false

    signal trashRequested()
    signal ignoreRequested()
    signal browserSettingsRequested(string browser)
    signal softwareUpdateRequested()

    // The browser a browser-extension finding belongs to, from its detail.
    readonly property string browserName: {
        const text = detail.toLowerCase()
        return text.includes("chrome") ? "Chrome" : text.includes("chromium") ? "Chromium"
             : text.includes("firefox") ? "Firefox" : text.includes("safari") ? "Safari" : ""
    }
    // The menu's entries, in order, each only where it applies.
    readonly property var actions: {
        const list = []
        if (path.length > 0)
            list.push({ text: Words.text("Reveal in Finder"), symbol: "folder", act: () => review.reveal(itemId) })
        if (removable)
            list.push({ text: "Move to Trash", symbol: "trash", destructive: true,
                        act: () => root.trashRequested() })
        if (path.length > 0)
            list.push({ text: "Ignore This Item", symbol: "eye.slash", act: () => root.ignoreRequested() })
        if (category === Category.BrowserExtension && browserName.length > 0)
            list.push({ text: "Open " + browserName + " Extensions", symbol: "puzzlepiece.extension",
                        act: () => root.browserSettingsRequested(browserName) })
        if (category === Category.Xprotect && safetyLevel !== SafetyLevel.Safe && root.canOpenSoftwareUpdate)
            list.push({ text: "Check for Updates", symbol: "arrow.triangle.2.circlepath",
                        act: () => root.softwareUpdateRequested() })
        return list
    }

    visible: !collapsed && !filteredOut
    implicitHeight: visible ? card.implicitHeight + Theme.spacingXSmall : 0
    // The row takes the focus; Space or Enter ticks it (where it can be
    // removed), the menu key opens its actions.
    activeFocusOnTab: visible
    Keys.onSpacePressed: if (removable) review.toggle(itemId)
    Keys.onReturnPressed: if (removable) review.toggle(itemId)
    Keys.onEnterPressed: if (removable) review.toggle(itemId)
    Keys.onMenuPressed: menu.popup(card, 0, card.height)
    Accessible.role: removable ? Accessible.CheckBox : Accessible.ListItem
    Accessible.name: name
    Accessible.description: information ? detail : detail + ", " + Status.safetyText(safetyLevel)
    Accessible.checkable: removable
    Accessible.checked: isSelected
    Accessible.focusable: true
    Accessible.onToggleAction: if (removable) review.toggle(itemId)

    Rectangle {
        id: card
        width: parent.width
        implicitHeight: row.implicitHeight + 20
        radius: Theme.radiusLarge
        color: Theme.cardBackground
        border.color: Theme.divider
        FocusRing {
            visible: root.activeFocus
            anchors.margins: 0
            cornerRadius: card.radius
        }

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: Theme.spacingMedium
            spacing: Theme.spacingRegular

            SymbolText {
                objectName: "tickBox"
                visible: root.removable
                symbol: root.isSelected ? "checkmark.circle.fill" : "circle"
                size: 20
                color: root.isSelected ? Modules.color(AppModule.Protection) : Theme.gray
                TapHandler { onTapped: root.review.toggle(root.itemId) }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingHairline
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall
                    Text {
                        objectName: "findingName"
                        Layout.fillWidth: true
                        text: root.name
                        elide: Text.ElideMiddle
                        font.pixelSize: Theme.fontSizeCallout
                        font.weight: Font.Medium
                        color: Theme.primaryText
                    }
                    ChangeMark { text: root.mark; change: root.change }
                }
                Text {
                    Layout.fillWidth: true
                    text: root.detail
                    elide: Text.ElideMiddle
                    font.pixelSize: Theme.fontSizeFootnote
                    color: Theme.secondaryText
                }
            }
            SafetyBadge {
                objectName: "safetyBadge"
                visible: !root.information
                level: root.safetyLevel
            }
            IconButton {
                objectName: "findingMenuButton"
                symbol: "ellipsis.circle"
                help: "Actions"
                Accessible.name: "Actions for " + root.name
                onClicked: menu.popup()
            }
        }
    }

    NamedMenu {
        id: menu
        accessibleName: "Actions for " + root.name
        Instantiator {
            model: root.actions
            delegate: SymbolMenuItem {
                required property var modelData
                text: modelData.text
                symbol: modelData.symbol
                destructive: modelData.destructive ?? false
                onTriggered: modelData.act()
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
