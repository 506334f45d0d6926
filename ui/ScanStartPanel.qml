import QtQuick
import QtQuick.Layouts
import Nuvrel

// The idle layout of a scanning module: symbol, title, text and "Scan".
ColumnLayout {
    id: root
    required property int module
    required property string symbol
    required property string title
    required property string text
    required property string buttonIcon
    property string buttonTitle: "Scan"

    signal scan()

    spacing: Theme.spacingLarge

    SymbolText {
        Layout.alignment: Qt.AlignHCenter
        symbol: root.symbol
        size: 64
        color: Modules.color(root.module)
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        text: root.title
        font: Theme.largeTitleFont
        color: Theme.primaryText
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        horizontalAlignment: Text.AlignHCenter
        text: root.text
        font: Theme.bodyFont
        color: Theme.secondaryText
    }
    GradientButton {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Theme.spacingSmall
        title: root.buttonTitle
        icon: root.buttonIcon
        gradientStart: Modules.gradientStart(root.module)
        gradientEnd: Modules.gradientEnd(root.module)
        onClicked: root.scan()
    }
}
