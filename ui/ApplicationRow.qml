import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// One application: its icon (a generic tile when it has none), name, its kind
// when known, size and a menu to open it, show it in its folder or, when
// Nuvrel may remove it, move it to the Trash or uninstall its package.
Rectangle {
    id: root
    required property int module
    required property string name
    required property string detail
    required property int kind
    required property real size
    required property bool canRemove
    required property url iconSource

    signal openRequested()
    signal revealRequested()
    signal trashRequested()
    // "Hide This Application": this one, never its folder, which other
    // applications share.
    signal hideRequested()

    implicitHeight: 52
    Accessible.role: Accessible.ListItem
    Accessible.name: name
    Accessible.description: (detail.length > 0 ? detail + ", " : "") + Status.fileBytes(size)
    radius: Theme.radiusRegular
    color: hover.hovered ? Theme.hoverFill : "transparent"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingRegular
        anchors.rightMargin: Theme.spacingRegular
        spacing: Theme.spacingRegular

        Image {
            objectName: "applicationIcon"
            visible: root.iconSource.toString() !== "" // qmllint disable type
            source: root.iconSource
            sourceSize: Qt.size(64, 64) // qmllint disable type
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        GradientRect {
            visible: root.iconSource.toString() === "" // qmllint disable type
            implicitWidth: 32
            implicitHeight: 32
            radius: Theme.radiusRegular
            startColor: Modules.gradientStart(root.module)
            endColor: Modules.gradientEnd(root.module)
            SymbolText {
                anchors.centerIn: parent
                symbol: "app.fill"
                size: 18
                color: "white"
            }
        }
        Text {
            Layout.fillWidth: true
            text: root.name
            elide: Text.ElideRight
            font.pixelSize: Theme.fontSizeBody
            font.weight: Font.Medium
            color: Theme.primaryText
        }
        Rectangle {
            objectName: "applicationKind"
            visible: root.detail !== ""
            implicitWidth: kind.implicitWidth + 14
            implicitHeight: 20
            radius: Theme.radiusLarge
            color: Theme.track
            Text {
                id: kind
                anchors.centerIn: parent
                text: root.detail
                font.pixelSize: Theme.fontSizeFootnote
                font.weight: Font.Medium
                color: Theme.secondaryText
            }
        }
        Text {
            text: Status.fileBytes(root.size)
            font.family: "monospace"
            font.pixelSize: Theme.fontSizeCallout
            font.weight: Font.Medium
            color: Theme.secondaryText
        }
        IconButton {
            id: menuButton
            objectName: "applicationMenuButton"
            symbol: "ellipsis.circle"
            help: "More"
            // Each row's button names its application, so a list of them
            // read aloud is not thirteen times "More".
            Accessible.name: "More actions for " + root.name
            onClicked: menu.popup(menuButton, menuButton.width - menu.width, menuButton.height)
        }
    }
    HoverHandler { id: hover }
    NamedMenu {
        id: menu
        accessibleName: "Actions for " + root.name
        SymbolMenuItem {
            objectName: "openMenuItem"
            text: "Open"
            symbol: "arrow.up.forward.app"
            onTriggered: root.openRequested()
        }
        SymbolMenuItem {
            text: Words.text("Reveal in Finder")
            symbol: "folder"
            onTriggered: root.revealRequested()
        }
        SymbolMenuItem {
            objectName: "hideApplicationMenuItem"
            text: "Hide This Application"
            symbol: "eye.slash"
            onTriggered: root.hideRequested()
        }
        MenuSeparator {
            visible: root.canRemove
            height: visible ? implicitHeight : 0
        }
        SymbolMenuItem {
            objectName: "uninstallMenuItem"
            visible: root.canRemove
            height: visible ? implicitHeight : 0
            text: root.kind === ApplicationKind.DebianPackage ? "Uninstall…" : "Move to Trash"
            symbol: "trash"
            destructive: true
            onTriggered: root.trashRequested()
        }
    }
}
