import QtQuick
import QtQuick.Layouts
import Nuvrel

// A rounded card on the card background, its content inset by 16. The thin
// border keeps it visible on a window background of the same colour.
Rectangle {
    id: root
    default property alias content: box.data

    implicitWidth: box.implicitWidth + 32
    implicitHeight: box.implicitHeight + 32
    radius: Theme.radiusXLarge
    color: Theme.cardBackground
    border.color: Theme.divider

    ColumnLayout {
        id: box
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
    }
}
