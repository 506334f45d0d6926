import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// A modal alert with a title, a message, "Cancel" and one destructive button.
// Shown while `open` is true; either button closes it through its signal.
Popup {
    id: root
    required property bool open
    required property string title
    required property string message
    required property string confirmText

    signal cancelled()
    signal confirmed()

    visible: open
    modal: true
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
            Button {
                text: "Cancel"
                onClicked: root.cancelled()
            }
            Button {
                objectName: "confirmButton"
                text: root.confirmText
                palette.buttonText: Theme.red
                onClicked: root.confirmed()
            }
        }
    }
}
