pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import QtQuick.Controls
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
    required property string categoryName
    required property int safetyLevel
    required property bool isSelected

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
                        act: () => AppState.protection.trashItem(itemId) })
        if (path.length > 0)
            list.push({ text: "Ignore This Item", symbol: "eye.slash", act: () => AppState.protection.ignoreItem(itemId) })
        if (categoryName === "Browser Extensions" && browserName.length > 0)
            list.push({ text: "Open " + browserName + " Extensions", symbol: "puzzlepiece.extension",
                        act: () => AppState.protection.openBrowserExtensionSettings(browserName) })
        if (categoryName === Words.text("XProtect Status") && safetyLevel !== 0 && AppState.protection.canOpenSoftwareUpdate)
            list.push({ text: "Check for Updates", symbol: "arrow.triangle.2.circlepath",
                        act: () => AppState.protection.openSoftwareUpdate() })
        return list
    }

    visible: !collapsed
    implicitHeight: collapsed ? 0 : card.implicitHeight + 6

    Rectangle {
        id: card
        width: parent.width
        implicitHeight: row.implicitHeight + 20
        radius: 10
        color: Theme.cardBackground
        border.color: Theme.divider

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 10
            spacing: 12

            SymbolText {
                objectName: "tickBox"
                visible: root.removable
                symbol: root.isSelected ? "checkmark.circle.fill" : "circle"
                size: 20
                color: root.isSelected ? Modules.color(2) : Theme.gray
                TapHandler { onTapped: root.review.toggle(root.itemId) }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: root.name
                    elide: Text.ElideMiddle
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.primaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: root.detail
                    elide: Text.ElideMiddle
                    font.pixelSize: 11
                    color: Theme.secondaryText
                }
            }
            SafetyBadge { level: root.safetyLevel }
            IconButton {
                objectName: "findingMenuButton"
                symbol: "ellipsis.circle"
                help: "Actions"
                onClicked: menu.popup()
            }
        }
    }

    Menu {
        id: menu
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
