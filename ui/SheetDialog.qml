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
    padding: 20
    topPadding: 8
    background: Rectangle {
        radius: 12
        color: Theme.popoverBackground
        border.color: Theme.divider
    }
    header: Text {
        text: root.title
        padding: 20
        bottomPadding: 0
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.primaryText
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
}
