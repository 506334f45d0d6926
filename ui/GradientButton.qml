import QtQuick
import Nuvrel

// The prominent action button: symbol and title in white on a gradient.
Item {
    id: root
    required property string title
    required property string icon
    required property color gradientStart
    required property color gradientEnd
    readonly property bool isHovered: hover.hovered

    signal clicked()

    implicitWidth: Math.min(260, label.implicitWidth + 48)
    implicitHeight: 50
    scale: isHovered ? 1.03 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.buttonAnimation; easing.type: Easing.OutBack; easing.overshoot: 0.6 } }

    // The shadow: black at 20 %, deeper while hovered.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: root.isHovered ? 4 : 2
        anchors.bottomMargin: -anchors.topMargin
        radius: Theme.radiusXLarge
        color: Qt.rgba(0, 0, 0, 0.2)
    }
    GradientRect {
        anchors.fill: parent
        radius: Theme.radiusXLarge
        startColor: root.gradientStart
        endColor: root.gradientEnd
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: Theme.spacingMedium
        SymbolText {
            symbol: root.icon
            size: 18
            font.weight: Font.DemiBold
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: root.title
            font.pixelSize: Theme.fontSizeButton
            font.weight: Font.DemiBold
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.clicked() }
}
