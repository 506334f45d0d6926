pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// One recorded clean or move: a header line with "Put Back", then its items.
Rectangle {
    id: root
    required property var modelData

    signal putBackSession(string sessionId)
    signal putBackItem(string sessionId, string path)

    implicitHeight: column.implicitHeight + 20
    radius: Theme.radiusRegular
    color: Theme.cardBackground
    border.color: Theme.divider

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingXXSmall
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Text {
                Layout.fillWidth: true
                text: root.modelData.source + " \u2014 " + root.modelData.time
                font: Theme.headlineFont
                color: Theme.primaryText
                elide: Text.ElideRight
            }
            Text {
                text: root.modelData.itemCount + (root.modelData.itemCount === 1 ? " item, " : " items, ")
                      + root.modelData.size
                font: Theme.captionFont
                color: Theme.secondaryText
            }
            Button {
                objectName: "putBackSession"
                text: "Put Back"
                enabled: root.modelData.restorable > 0
                onClicked: root.putBackSession(root.modelData.id)
            }
        }
        Repeater {
            model: root.modelData.items
            delegate: RowLayout {
                id: entry
                required property var modelData
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                Text {
                    Layout.fillWidth: true
                    text: entry.modelData.path
                    elide: Text.ElideMiddle
                    font: Theme.captionFont
                    color: Theme.primaryText
                }
                Text {
                    text: entry.modelData.size + " \u00b7 " + entry.modelData.state
                    font: Theme.captionFont
                    color: entry.modelData.canPutBack ? Theme.secondaryText : Theme.tertiaryText
                }
                Button {
                    visible: entry.modelData.canPutBack
                    text: "Put Back"
                    flat: true
                    onClicked: root.putBackItem(root.modelData.id, entry.modelData.path)
                }
            }
        }
    }
}
