import QtQuick
import QtQuick.Layouts
import Nuvrel

// One small status card of the tray panel: a symbol and a title over its
// content, on a faint translucent panel.
Rectangle {
    id: root
    required property string icon
    required property string title
    required property color iconColor
    default property alias content: body.data

    implicitWidth: box.implicitWidth + 20
    implicitHeight: box.implicitHeight + 20
    radius: Theme.radiusLarge
    color: Qt.rgba(1, 1, 1, 0.1)

    ColumnLayout {
        id: box
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall
        RowLayout {
            spacing: Theme.spacingXSmall
            SymbolText {
                objectName: "cardIcon"
                symbol: root.icon
                size: 11
                color: root.iconColor
            }
            Text {
                text: root.title
                font.pixelSize: Theme.fontSizeFootnote
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.9)
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: Theme.spacingXSmall
        }
        Item { Layout.fillHeight: true }
    }
}
