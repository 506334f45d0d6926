import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// A modal alert with a title, a message, "Cancel" and one destructive button.
// Shown while `open` is true; either button closes it through its signal.
// It takes the keyboard focus when it opens (on "Cancel", the safe choice),
// and Escape cancels.
Popup {
    id: root
    required property bool open
    required property string title
    required property string message
    required property string confirmText

    signal cancelled()
    signal confirmed()

    visible: open
    // Qt 6.4 takes no Accessible on a popup itself: the item that shows it
    // carries the title, so the dialog is announced by name.
    onAboutToShow: {
        if (contentItem && contentItem.parent)
            contentItem.parent.Accessible.name = root.title
    }
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: 360
    padding: Theme.spacingXLarge
    background: Rectangle {
        radius: Theme.radiusXLarge
        color: Theme.popoverBackground
        border.color: Theme.divider
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingRegular
        Keys.onEscapePressed: root.cancelled()
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.title
        Accessible.description: root.message
        Text {
            Layout.fillWidth: true
            text: root.title
            font.pixelSize: Theme.fontSizeSubheadline
            font.weight: Font.Bold
            color: Theme.primaryText
        }
        Text {
            Layout.fillWidth: true
            text: root.message
            wrapMode: Text.WordWrap
            font: Theme.bodyFont
            color: Theme.primaryText
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.spacingSmall
            DialogButton {
                objectName: "cancelButton"
                text: "Cancel"
                focus: true
                onClicked: root.cancelled()
            }
            DialogButton {
                objectName: "confirmButton"
                text: root.confirmText
                palette.buttonText: Theme.red
                onClicked: root.confirmed()
            }
        }
    }
}
