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
    // A button that tells its help, not a balloon: desktop readers take a
    // help balloon for a dialog.
    Accessible.role: Accessible.Button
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
        // Inside the window: below the mark, or above it where the window
        // ends too soon, and pushed in from the side edges.
        margins: Theme.spacingSmall
        y: root.height + Theme.spacingXXSmall
        width: 200
        onAboutToShow: {
            const window = root.Window.window
            const below = root.mapToItem(null, 0, root.height).y + Theme.spacingXXSmall + implicitHeight
            const fitsBelow = !window || below + margins <= window.height
            y = fitsBelow ? root.height + Theme.spacingXXSmall : -implicitHeight - Theme.spacingXXSmall
        }
        padding: Theme.spacingMedium
        closePolicy: Popup.NoAutoClose
        background: Rectangle { color: Theme.popoverBackground; radius: Theme.radiusRegular; border.color: Theme.divider }
        contentItem: Text {
            text: root.text
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.fontSizeFootnote
            color: Theme.primaryText
            horizontalAlignment: Text.AlignLeft
        }
    }
}
