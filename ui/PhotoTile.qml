import QtQuick
import QtQuick.Layouts
import Nuvrel

// One photo of the grid: its thumbnail, a tick when selected, its size and
// source symbol. A click toggles the tick; the context menu reveals, opens
// or moves it to the Trash.
Item {
    id: root
    required property int module
    required property url thumbnailUrl
    required property string detail
    required property real size
    required property bool isSelected

    signal toggled()
    signal revealRequested()
    signal openRequested()
    signal trashRequested()

    implicitHeight: 140 + 26
    // Named for assistive technology: the file's name, when the grid knows it.
    property string name: ""
    activeFocusOnTab: true
    Keys.onSpacePressed: root.toggled()
    Keys.onReturnPressed: root.toggled()
    Keys.onEnterPressed: root.toggled()
    Keys.onMenuPressed: menu.popup(root, 0, thumbnail.height)
    Accessible.role: Accessible.CheckBox
    Accessible.name: name.length > 0 ? name : "Photo"
    Accessible.description: Status.fileBytes(size) + ", " + detail
    Accessible.checkable: true
    Accessible.checked: isSelected
    Accessible.focusable: true
    Accessible.onToggleAction: root.toggled()
    Accessible.onPressAction: root.toggled()

    AsyncThumbnailView {
        id: thumbnail
        width: parent.width
        height: 140
        side: 140
        source: root.thumbnailUrl
        backgroundColor: Theme.windowBackground
    }
    Rectangle {
        anchors.fill: thumbnail
        radius: Theme.radiusRegular
        color: "transparent"
        border.width: root.isSelected ? 3 : 0
        border.color: Modules.color(root.module)
    }
    // The tick, on a white disc so it reads on any picture.
    Rectangle {
        visible: root.isSelected
        anchors.top: thumbnail.top
        anchors.right: thumbnail.right
        anchors.margins: Theme.spacingXSmall
        width: 22
        height: 22
        radius: height / 2
        color: "white"
        SymbolText {
            anchors.centerIn: parent
            symbol: "checkmark.circle.fill"
            size: 22
            color: Modules.color(root.module)
        }
    }
    RowLayout {
        anchors.top: thumbnail.bottom
        anchors.topMargin: Theme.spacingXSmall
        width: parent.width
        spacing: Theme.spacingXXSmall
        SymbolText {
            symbol: ClutterSymbols.sourceIcon(root.detail)
            size: 12
            color: Theme.secondaryText
        }
        Text {
            Layout.fillWidth: true
            text: Status.fileBytes(root.size)
            elide: Text.ElideRight
            font: Theme.captionFont
            color: Theme.secondaryText
        }
    }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: root.toggled()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    FocusRing {
        visible: root.activeFocus
        anchors.fill: thumbnail
        cornerRadius: Theme.radiusRegular
    }
    LazyMenu {
        id: menu
        sourceComponent: NamedMenu {
            id: rowMenu
            // The loader builds the menu outside this file's scope; its
            // parent, the loader, sits in the row.
            readonly property PhotoTile row: parent ? parent.parent as PhotoTile : null
            accessibleName: rowMenu.row ? "Actions for " + rowMenu.row.name : ""
            SymbolMenuItem {
                objectName: "revealMenuItem"
                text: Words.text("Reveal in Finder")
                symbol: "arrow.up.forward.app"
                onTriggered: rowMenu.row.revealRequested()
            }
            SymbolMenuItem {
                text: Words.text("Quick Look")
                symbol: "photo"
                onTriggered: rowMenu.row.openRequested()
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
