import QtQuick
import QtQuick.Layouts
import Nuvrel

// One photo source to filter by: its symbol and label, highlighted when chosen.
Rectangle {
    id: root
    required property int module
    required property string label
    required property bool chosen

    signal chosenByUser()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 28
    radius: height / 2
    color: chosen ? Modules.color(module) : hover.hovered ? Theme.track : Theme.hoverFill

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacingXXSmall
        SymbolText {
            symbol: ClutterSymbols.sourceIcon(root.label)
            size: 13
            color: root.chosen ? "white" : Theme.primaryText
        }
        Text {
            text: root.label
            font.pixelSize: Theme.fontSizeCaption
            font.weight: Font.Medium
            color: root.chosen ? "white" : Theme.primaryText
        }
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: root.chosenByUser() }
}
