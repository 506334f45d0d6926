import QtQuick
import QtQuick.Controls
import Nuvrel

// A modal dialog in the window's appearance: title on top, content, and
// the buttons of its footer. It takes the keyboard focus when it opens, so
// Tab walks its controls and Escape closes it.
Dialog {
    id: root
    modal: true
    focus: true
    padding: Theme.spacingXLarge
    topPadding: Theme.spacingSmall
    background: Rectangle {
        radius: Theme.radiusXLarge
        color: Theme.popoverBackground
        border.color: Theme.divider
    }
    header: Text {
        text: root.title
        padding: Theme.spacingXLarge
        bottomPadding: 0
        font.pixelSize: Theme.fontSizeSubheadline
        font.weight: Font.DemiBold
        color: Theme.primaryText
    }
    // Qt 6.4 takes no Accessible on a popup itself: the item that shows it
    // carries the title, so the dialog is announced by name.
    onAboutToShow: {
        if (contentItem && contentItem.parent)
            contentItem.parent.Accessible.name = root.title
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
}
