import QtQuick
import QtQuick.Controls
import Nuvrel

// "Recently Removed…" under a clean's result; opens the list where the
// clean can be put back.
Text {
    id: root
    objectName: "recentlyRemovedLink"
    text: "Recently Removed\u2026"
    font: Theme.captionFont
    color: Theme.blue
    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.focusable: true
    Accessible.onPressAction: sheet.open()
    activeFocusOnTab: true
    Keys.onSpacePressed: sheet.open()
    Keys.onReturnPressed: sheet.open()
    Keys.onEnterPressed: sheet.open()
    FocusRing {
        visible: root.activeFocus
        cornerRadius: Theme.radiusXSmall
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: sheet.open()
    }
    RecentlyRemovedSheet {
        id: sheet
        parent: Overlay.overlay
        anchors.centerIn: parent
    }
}
