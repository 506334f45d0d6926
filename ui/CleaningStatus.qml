import QtQuick
import QtQuick.Layouts
import Nuvrel

// One line under a care screen's title: while its clean runs, a spinner and
// "Cleaning… 12 of 40"; otherwise the results message, which after a clean
// says what was freed and what was not removed, and why.
RowLayout {
    id: root
    required property bool cleaning
    required property string caption
    required property string message
    // The message tells what a clean did, so it links to Recently Removed.
    required property bool cleaned

    spacing: Theme.spacingSmall

    Spinner {
        visible: root.cleaning
        size: 14
    }
    Text {
        objectName: "cleaningStatusText"
        Layout.fillWidth: true
        text: root.cleaning ? root.caption : root.message
        wrapMode: Text.Wrap
        font: Theme.captionFont
        color: Theme.secondaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    RecentlyRemovedLink {
        visible: !root.cleaning && root.cleaned
    }
}
