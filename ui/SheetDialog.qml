import QtQuick
import QtQuick.Controls
import Nuvrel

// A modal dialog in the window's appearance: title on top, content, and
// the buttons of its footer.
Dialog {
    id: root
    modal: true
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
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
}
