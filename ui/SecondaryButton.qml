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
    HoverHandler { id: hover }
    TapHandler { onTapped: root.clicked() }
    ToolTip.visible: root.help !== "" && hover.hovered
    ToolTip.text: root.help
    ToolTip.delay: 500
}
