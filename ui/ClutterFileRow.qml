import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// One large file: tick circle, file-type symbol, name and size. A click
// toggles the tick; the context menu reveals the file or moves it to the Trash.
// Hovering shows the full path, which tells two copies of one name apart.
Rectangle {
    id: root
    required property int module
    required property string name
    required property real size
    required property bool isSelected
    property string path: ""
    // Offers "Use Folder as Reference" (duplicates).
    property bool canUseAsReference: false
    // Extra content between the name and the size (the "Largest" badge).
    property alias accessory: accessorySlot.data

    signal toggled()
    signal revealRequested()
    signal trashRequested()
    // "Never Show This Again" (false) or "Exclude Folder" (true).
    signal excludeRequested(bool folder)
    signal referenceRequested()

    implicitHeight: 40
    radius: Theme.radiusRegular
    color: hover.hovered ? Theme.hoverFill : "transparent"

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
        Text {
            Layout.fillWidth: true
            text: root.name
            elide: Text.ElideMiddle
            font: Theme.bodyFont
            color: Theme.primaryText
        }
        Item {
            id: accessorySlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
        Text {
            text: Status.fileBytes(root.size)
            font.family: "monospace"
            font.pixelSize: Theme.fontSizeCallout
            font.weight: Font.Medium
            color: Theme.primaryText
        }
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
        sourceComponent: Menu {
            SymbolMenuItem {
                text: Words.text("Reveal in Finder")
                symbol: "arrow.up.forward.app"
                onTriggered: root.revealRequested()
            }
            SymbolMenuItem {
                objectName: "neverShowMenuItem"
                text: "Never Show This Again"
                symbol: "eye.slash"
                onTriggered: root.excludeRequested(false)
            }
            SymbolMenuItem {
                objectName: "excludeFolderMenuItem"
                text: "Exclude Folder"
                symbol: "nosign"
                onTriggered: root.excludeRequested(true)
            }
            SymbolMenuItem {
                objectName: "useAsReferenceMenuItem"
                visible: root.canUseAsReference
                height: visible ? implicitHeight : 0
                text: "Use Folder as Reference"
                symbol: "archivebox.fill"
                onTriggered: root.referenceRequested()
            }
            SymbolMenuItem {
                text: "Move to Trash"
                symbol: "trash"
                destructive: true
                onTriggered: root.trashRequested()
            }
        }
    }
}
