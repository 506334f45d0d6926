pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Nuvrel

// Used share of a volume as a capsule bar, red to orange above 90 %.
ColumnLayout {
    id: root
    required property double used
    required property double total
    property real barHeight: 8
    property bool showLabels: false

    spacing: Theme.spacingSmall

    Item {
        id: bar
        Layout.fillWidth: true
        Layout.preferredHeight: root.barHeight
        // The share animates when the figures change; the width follows the
        // bar at once, so a resized window never shows the fill past its track.
        property real shownRatio: Status.storageRatio(root.used, root.total) // qmllint disable type
        Behavior on shownRatio { NumberAnimation { duration: 600; easing.type: Easing.InOutQuad } }
        readonly property real fillWidth: Status.storageFillWidth(width, shownRatio, root.barHeight)

        Rectangle {
            anchors.fill: parent
            radius: root.barHeight / 2
            color: Theme.track
        }
        GradientRect {
            objectName: "storageFill"
            height: parent.height
            width: bar.fillWidth
            radius: root.barHeight / 2
            horizontal: true
            startColor: Status.storageGradientStart(root.used, root.total)
            endColor: Status.storageGradientEnd(root.used, root.total)
        }
    }

    RowLayout {
        visible: root.showLabels
        spacing: Theme.spacingLarge
        Repeater {
            model: [
                { symbol: "circle.fill", text: Status.fileBytes(root.used) + " used" },
                { symbol: "circle", text: Status.fileBytes(root.total - root.used) + " free" }
            ]
            delegate: Row {
                required property var modelData
                spacing: Theme.spacingXXSmall
                SymbolText { symbol: parent.modelData.symbol; size: 10; color: Theme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                Text { text: parent.modelData.text; font: Theme.captionFont; color: Theme.secondaryText }
            }
        }
    }
}
