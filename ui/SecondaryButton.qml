import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// A quiet action button: optional symbol and title on a light fill, with
// optional hover help.
Rectangle {
    id: root
    required property string title
    property string symbol
    property string help: ""

    signal clicked()

    activeFocusOnTab: true
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: help
    Accessible.focusable: true
    Accessible.onPressAction: root.clicked()

    implicitWidth: row.implicitWidth + 28
    implicitHeight: 36
    radius: Theme.radiusLarge
    color: hover.hovered ? Theme.track : Theme.hoverFill
    border.color: Theme.divider

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacingXSmall
        SymbolText {
            visible: root.symbol !== ""
            symbol: root.symbol
            size: 13
            color: Theme.primaryText
        }
        Text {
            text: root.title
            font.pixelSize: Theme.fontSizeCallout
            font.weight: Font.Medium
            color: Theme.primaryText
        }
    }
    FocusRing {
        visible: root.activeFocus
        cornerRadius: root.radius
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: root.clicked() }
    ToolTip.visible: root.help !== "" && (hover.hovered || root.activeFocus)
    ToolTip.text: root.help
    ToolTip.delay: 500
}
