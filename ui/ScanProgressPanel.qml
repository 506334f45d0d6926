import QtQuick
import QtQuick.Layouts
import Nuvrel

// The scanning layout: the ring in the module's gradient and a line below.
ColumnLayout {
    id: root
    required property int module
    required property real progress
    required property string text

    spacing: 24

    ProgressRing {
        Layout.alignment: Qt.AlignHCenter
        progress: root.progress
        gradientStart: Modules.gradientStart(root.module)
        gradientEnd: Modules.gradientEnd(root.module)
        label: "Scanning..."
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        text: root.text
        font: Theme.titleFont
        color: Theme.secondaryText
    }
}
