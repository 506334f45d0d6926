import QtQuick
import QtQuick.Controls
import Nuvrel

// The tray panel's recommendation button: its title on a purple-to-indigo
// capsule.
AbstractButton {
    id: root
    hoverEnabled: true
    leftPadding: Theme.spacingRegular
    rightPadding: Theme.spacingRegular
    topPadding: Theme.spacingXSmall
    bottomPadding: Theme.spacingXSmall

    contentItem: Text {
        text: root.text
        font.pixelSize: Theme.fontSizeFootnote
        font.weight: Font.DemiBold
        color: "white"
    }
    background: GradientRect {
        radius: height / 2
        horizontal: true
        startColor: Theme.purple
        endColor: Theme.indigo
        opacity: root.hovered ? 0.85 : 1
    }
}
