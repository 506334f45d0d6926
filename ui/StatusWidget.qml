import QtQuick
import QtQuick.Layouts
import Nuvrel

// One widget of the sidebar's status footer: a header (symbol, title, help),
// then whatever the widget shows below it.
ColumnLayout {
    id: root
    required property string symbol
    required property color symbolColor
    required property string title
    required property string help
    default property alias content: body.data

    spacing: Theme.spacingXSmall

    RowLayout {
        spacing: Theme.spacingXSmall
        SymbolText { objectName: "widgetSymbol"; symbol: root.symbol; size: 12; color: root.symbolColor }
        Text { objectName: "widgetTitle"; text: root.title; font: Theme.captionFont; color: Theme.secondaryText }
        InfoTooltip { objectName: "infoTooltip"; text: root.help }
        Item { Layout.fillWidth: true }
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        spacing: Theme.spacingXXSmall
    }
}
