pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The recent cleans and moves, newest first: each with its time, item
// count and size, "Put Back" for the whole session and for each item still
// in the Trash, and what happened to the others.
SheetDialog {
    id: root
    objectName: "recentlyRemovedSheet"
    width: 600
    height: Math.min(560, parent ? parent.height - 40 : 560)
    title: "Recently Removed"

    onAboutToShow: AppState.recentlyRemoved.refresh()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall
        Text {
            objectName: "putBackMessage"
            visible: text !== ""
            Layout.fillWidth: true
            text: AppState.recentlyRemoved.message
            wrapMode: Text.Wrap
            font: Theme.captionFont
            color: Theme.secondaryText
        }
        Text {
            visible: AppState.recentlyRemoved.sessions.length === 0
            text: "Nothing removed yet."
            color: Theme.secondaryText
        }
        ListView {
            objectName: "sessionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.spacingMedium
            model: AppState.recentlyRemoved.sessions
            delegate: RecentlyRemovedSession {
                width: ListView.view.width
                onPutBackSession: (sessionId) => AppState.recentlyRemoved.putBackSession(sessionId)
                onPutBackItem: (sessionId, path) => AppState.recentlyRemoved.putBackItem(sessionId, path)
            }
        }
    }
    footer: DialogButtonBox {
        background: null
        Button {
            text: "Done"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }
}
