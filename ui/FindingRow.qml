import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// One finding: tick, name, detail, optional "Unused 30+ days" tag, size.
// A click, Space or Enter toggles the tick; the context menu (right click or
// the menu key) reveals the item or keeps it out of later scans.
Rectangle {
    id: root
    required property int module
    required property string itemId
    required property string name
    required property string detail
    required property string sizeText
    required property bool isSelected
    required property bool unusedLong
    property bool showUnusedTag: false
    // Offers "Exclude Folder": not for a folder of the system or one that
    // holds the home (Exclusions::offersFolderOf).
    property bool canExcludeFolder: false

    signal toggled()
    signal revealRequested()
    // "Never Show This Again" (false) or "Exclude Folder" (true).
    signal excludeRequested(bool folder)

    implicitHeight: 48
    radius: Theme.radiusRegular
    color: hover.hovered ? Theme.hoverFill : "transparent"
    activeFocusOnTab: true
    Keys.onSpacePressed: root.toggled()
    Keys.onReturnPressed: root.toggled()
    Keys.onEnterPressed: root.toggled()
    Keys.onMenuPressed: menu.popupFrom(root)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            menu.popupFrom(root)
            event.accepted = true
        }
    }
    Accessible.role: Accessible.CheckBox
    Accessible.name: name
    Accessible.description: (detail !== "" ? detail + ", " : "") + sizeText
                            + (showUnusedTag && unusedLong ? ", unused 30+ days" : "")
    Accessible.checkable: true
    Accessible.checked: isSelected
    Accessible.focusable: true
    Accessible.onToggleAction: root.toggled()
    Accessible.onPressAction: root.toggled()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingRegular
        anchors.rightMargin: Theme.spacingRegular
        spacing: Theme.spacingRegular

        SymbolText {
            symbol: root.isSelected ? "checkmark.circle.fill" : "circle"
            size: 18
            color: root.isSelected ? Modules.color(root.module) : Theme.gray
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingHairline
            Text {
                Layout.fillWidth: true
                text: root.name
                elide: Text.ElideMiddle
                font: Theme.bodyFont
                color: Theme.primaryText
            }
            Text {
                Layout.fillWidth: true
                visible: root.detail !== ""
                text: root.detail
                elide: Text.ElideRight
                font: Theme.captionFont
                color: Theme.secondaryText
            }
        }
        Text {
            visible: root.showUnusedTag && root.unusedLong
            text: "Unused 30+ days"
            font.pixelSize: Theme.fontSizeFootnote
            font.weight: Font.Medium
            color: Theme.orange
        }
        Text {
            text: root.sizeText
            font: Theme.captionFont
            color: Theme.secondaryText
        }
    }
    FocusRing {
        visible: root.activeFocus
        anchors.margins: 0
        cornerRadius: root.radius
    }
    HoverHandler { id: hover }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: root.toggled()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    LazyMenu {
        id: menu
        sourceComponent: NamedMenu {
            id: rowMenu
            // The loader builds the menu outside this file's scope; its
            // parent, the loader, sits in the row.
            readonly property FindingRow row: parent ? parent.parent as FindingRow : null
            accessibleName: rowMenu.row ? "Actions for " + rowMenu.row.name : ""
            MenuItem {
                objectName: "revealMenuItem"
                text: Words.text("Reveal in Finder")
                icon.name: "arrow.up.forward.app"
                onTriggered: rowMenu.row.revealRequested()
            }
            MenuItem {
                objectName: "neverShowMenuItem"
                text: "Never Show This Again"
                icon.name: "eye.slash"
                onTriggered: rowMenu.row.excludeRequested(false)
            }
            MenuItem {
                objectName: "excludeFolderMenuItem"
                visible: rowMenu.row !== null && rowMenu.row.canExcludeFolder
                height: visible ? implicitHeight : 0
                text: "Exclude Folder"
                icon.name: "nosign"
                onTriggered: rowMenu.row.excludeRequested(true)
            }
        }
    }
}
