import QtQuick
import QtQuick.Controls
import Nuvrel

// A card-wide borderless button of the tray panel.
AbstractButton {
    id: root
    hoverEnabled: true
    topPadding: Theme.spacingXXSmall
    bottomPadding: Theme.spacingXXSmall

    contentItem: Text {
        text: root.text
        font.pixelSize: Theme.fontSizeMini
        font.weight: Font.DemiBold
        color: "white"
        horizontalAlignment: Text.AlignHCenter
    }
    background: Rectangle {
        radius: Theme.radiusMedium
        color: Qt.rgba(1, 1, 1, root.hovered ? 0.22 : 0.15)
    }
}
