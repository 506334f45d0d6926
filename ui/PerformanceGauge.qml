import QtQuick
import QtQuick.Layouts
import Nuvrel

// One gauge of the Performance screen: a ring in the module's gradient, its
// title and a caption.
ColumnLayout {
    id: root
    required property real progress
    required property string title
    required property string caption

    spacing: Theme.spacingRegular

    ProgressRing {
        objectName: "ring"
        Layout.alignment: Qt.AlignHCenter
        progress: root.progress
        gradientStart: Modules.gradientStart(AppModule.Performance)
        gradientEnd: Modules.gradientEnd(AppModule.Performance)
        size: 150
        lineWidth: 12
    }
    // Texts as wide as the gauge, so that the gauge can take its full share
    // of the row.
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: root.title
        font: Theme.titleFont
        color: Theme.primaryText
    }
    Text {
        objectName: "caption"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: root.caption
        font: Theme.captionFont
        color: Theme.secondaryText
    }
}
