import QtQuick
import QtQuick.Controls
import Nuvrel

// A small question mark that shows `text` in a popover while hovered.
Item {
    id: root
    required property string text
    property bool isHovering: hover.hovered
    // Tab reaches it too, and the help shows while it has the focus.
    activeFocusOnTab: true
    Accessible.role: Accessible.HelpBalloon
    Accessible.name: "Help"
    Accessible.description: text
    Accessible.focusable: true

    implicitWidth: mark.implicitWidth
    implicitHeight: mark.implicitHeight

    SymbolText {
        id: mark
        symbol: "questionmark.circle"
        size: 11
        color: root.activeFocus ? Theme.blue : root.isHovering ? Theme.secondaryText : Theme.tertiaryText
    }
    HoverHandler { id: hover }

    Popup {
        objectName: "infoPopover"
        visible: root.isHovering || root.activeFocus
        y: root.height + 4
        width: 200
        padding: 10
        closePolicy: Popup.NoAutoClose
        background: Rectangle { color: Theme.popoverBackground; radius: 8; border.color: Theme.divider }
        contentItem: Text {
            text: root.text
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: Theme.primaryText
            horizontalAlignment: Text.AlignLeft
        }
    }
}
