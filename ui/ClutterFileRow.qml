import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// One large file: tick circle, file-type symbol, name over its folder, and
// size. A click, Space or Enter toggles the tick; the context menu (right
// click or the menu key) shows the full path, reveals the file or moves it to
// the Trash. The folder line and the hover help tell two copies of one name
// apart.
Rectangle {
    id: root
    required property int module
    required property string name
    required property real size
    required property bool isSelected
    property string path: ""
    // The folder that holds the file, as shown under its name.
    property string folder: ""
    // When the file was last changed, shown beside its size.
    property string modified: ""
    // Offers "Use Folder as Reference" (duplicates).
    property bool canUseAsReference: false
    // Offers "Exclude Folder": not for a folder of the system or one that
    // holds the home (Exclusions::offersFolderOf).
    property bool canExcludeFolder: false
    // Extra content between the name and the size (the "Largest" badge).
    property alias accessory: accessorySlot.data

    signal toggled()
    signal revealRequested()
    signal trashRequested()
    // "Never Show This Again" (false) or "Exclude Folder" (true).
    signal excludeRequested(bool folder)
    signal referenceRequested()

    implicitHeight: folder.length > 0 ? 48 : 40
    radius: Theme.radiusRegular
    color: hover.hovered ? Theme.hoverFill : "transparent"
    activeFocusOnTab: true
    Keys.onSpacePressed: root.toggled()
    Keys.onReturnPressed: root.toggled()
    Keys.onEnterPressed: root.toggled()
    Keys.onMenuPressed: menu.popup(root, 0, root.height)
    Accessible.role: Accessible.CheckBox
    Accessible.name: name
    Accessible.description: Status.fileBytes(size) + (path.length > 0 ? ", " + path : "")
    Accessible.checkable: true
    Accessible.checked: isSelected
    Accessible.focusable: true
    Accessible.onToggleAction: root.toggled()
    Accessible.onPressAction: root.toggled()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingRegular
        anchors.rightMargin: Theme.spacingRegular
        spacing: Theme.spacingMedium

        SymbolText {
            symbol: root.isSelected ? "checkmark.circle.fill" : "circle"
            size: 18
            color: root.isSelected ? Modules.color(root.module) : Theme.gray
        }
        SymbolText {
            symbol: ClutterSymbols.fileTypeIcon(root.name)
            size: 18
            color: Theme.secondaryText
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
                objectName: "folderText"
                Layout.fillWidth: true
                visible: root.folder.length > 0
                text: root.folder
                elide: Text.ElideMiddle
                font: Theme.captionFont
                color: Theme.secondaryText
            }
        }
        Item {
            id: accessorySlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
        Text {
            objectName: "modifiedText"
            visible: root.modified.length > 0
            text: root.modified
            font: Theme.captionFont
            color: Theme.secondaryText
        }
        Text {
            text: Status.fileBytes(root.size)
            font.family: "monospace"
            font.pixelSize: Theme.fontSizeCallout
            font.weight: Font.Medium
            color: Theme.primaryText
        }
    }
    FocusRing {
        visible: root.activeFocus
        anchors.margins: 0
        cornerRadius: root.radius
    }
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && path.length > 0
    ToolTip.delay: 600
    ToolTip.text: path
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
            readonly property ClutterFileRow row: parent ? parent.parent as ClutterFileRow : null
            accessibleName: rowMenu.row ? "Actions for " + rowMenu.row.name : ""
            // The whole path, which the row shortens.
            MenuItem {
                objectName: "pathMenuItem"
                visible: rowMenu.row !== null && rowMenu.row.path.length > 0
                height: visible ? implicitHeight : 0
                enabled: false
                text: rowMenu.row ? rowMenu.row.path : ""
            }
            SymbolMenuItem {
                objectName: "revealMenuItem"
                text: Words.text("Reveal in Finder")
                symbol: "arrow.up.forward.app"
                onTriggered: rowMenu.row.revealRequested()
            }
            SymbolMenuItem {
                objectName: "neverShowMenuItem"
                text: "Never Show This Again"
                symbol: "eye.slash"
                onTriggered: rowMenu.row.excludeRequested(false)
            }
            SymbolMenuItem {
                objectName: "excludeFolderMenuItem"
                visible: rowMenu.row !== null && rowMenu.row.canExcludeFolder
                height: visible ? implicitHeight : 0
                text: "Exclude Folder"
                symbol: "nosign"
                onTriggered: rowMenu.row.excludeRequested(true)
            }
            SymbolMenuItem {
                objectName: "useAsReferenceMenuItem"
                visible: rowMenu.row !== null && rowMenu.row.canUseAsReference
                height: visible ? implicitHeight : 0
                text: "Use Folder as Reference"
                symbol: "archivebox.fill"
                onTriggered: rowMenu.row.referenceRequested()
            }
            SymbolMenuItem {
                text: "Move to Trash"
                symbol: "trash"
                destructive: true
                onTriggered: rowMenu.row.trashRequested()
            }
        }
    }
}
