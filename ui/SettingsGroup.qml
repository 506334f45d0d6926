import QtQuick
import QtQuick.Layouts
import Nuvrel

// A bold group title in a 120-wide label column, its rows beside it.
RowLayout {
    id: root
    required property string title
    default property alias rows: column.data

    spacing: Theme.spacingRegular

    Text {
        Layout.preferredWidth: 120
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: Theme.spacingHairline
        text: root.title
        font.pixelSize: Theme.fontSizeCallout
        font.bold: true
        color: Theme.primaryText
        wrapMode: Text.WordWrap
    }
    ColumnLayout {
        id: column
        Layout.fillWidth: true
        spacing: Theme.spacingMedium
    }
}
