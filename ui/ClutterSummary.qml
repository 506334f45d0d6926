import QtQuick
import QtQuick.Layouts
import Nuvrel

// The summary of a My Clutter tab: the headline figures, an optional
// secondary figure beside them, the ticked files below when any are, and
// "Scan Again", so that a stopped scan or a list changed since is never a
// dead end.
ColumnLayout {
    id: root
    required property string headline
    property string secondary: ""
    // "Stopped — partial results" after a stopped scan; empty otherwise.
    property string note: ""
    required property int selectedCount
    required property real selectedSize
    // Whether anything was removed that "Recently Removed…" could put back.
    required property bool hasRemovals

    signal scanAgainRequested()

    spacing: Theme.spacingHairline
    // The figures wrap where the toolbar leaves too little room.
    Flow {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall
        Text {
            objectName: "summaryHeadline"
            width: Math.min(implicitWidth, parent.width)
            text: root.headline
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSizeTitle3
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
        Text {
            visible: root.secondary !== ""
            width: Math.min(implicitWidth, parent.width)
            text: root.secondary
            wrapMode: Text.Wrap
            font: Theme.bodyFont
            color: Theme.secondaryText
        }
    }
    Text {
        objectName: "stoppedNote"
        visible: root.note !== ""
        text: root.note
        font: Theme.captionFont
        color: Theme.orange
    }
    Text {
        objectName: "summarySelection"
        visible: root.selectedCount > 0
        text: root.selectedCount + " selected — " + Status.fileBytes(root.selectedSize)
        font: Theme.captionFont
        color: Theme.secondaryText
    }
    RowLayout {
        spacing: Theme.spacingLarge
        ScanAgainButton {
            objectName: "clutterScanAgain"
            onClicked: root.scanAgainRequested()
        }
        // Where what this screen moved to the Trash can be put back.
        RecentlyRemovedLink {
            visible: root.hasRemovals
        }
    }
}
