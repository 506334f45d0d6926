import QtQuick
import QtQuick.Layouts
import Nuvrel

// The scanning layout: the ring in the module's gradient, a line below and
// "Stop", which keeps what was found so far.
ColumnLayout {
    id: root
    required property int module
    required property real progress
    required property string text

    signal stopRequested()

    spacing: Theme.spacingXXLarge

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
    SecondaryButton {
        objectName: "stopScanButton"
        Layout.alignment: Qt.AlignHCenter
        title: "Stop"
        symbol: "xmark"
        onClicked: root.stopRequested()
    }
}
