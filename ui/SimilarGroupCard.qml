pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Nuvrel

// One group of similar photos: how many and what all but the best take,
// then the photos side by side with folder, resolution, size, date and camera. The
// best one carries a "Best" badge; a click on a photo toggles its tick.
Rectangle {
    id: root
    required property int module
    required property string headline
    // Maps of itemId, name, thumbnailUrl, resolution, sizeText, date,
    // camera, isBest and isSelected, best first.
    required property var photos

    signal toggled(string itemId)

    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Theme.cardBackground
    border.color: Theme.divider

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Text {
            text: root.headline
            font: Theme.headlineFont
            color: Theme.primaryText
        }
        Flow {
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: root.photos
                delegate: ColumnLayout {
                    id: cell
                    required property var modelData
                    objectName: "similar-" + modelData.name
                    width: 150
                    spacing: 2
                    Item {
                        Layout.preferredWidth: 150
                        Layout.preferredHeight: 150
                        AsyncThumbnailView {
                            anchors.fill: parent
                            side: 150
                            source: cell.modelData.thumbnailUrl
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: "transparent"
                            border.width: cell.modelData.isSelected ? 3 : 0
                            border.color: Modules.color(root.module)
                        }
                        Rectangle {
                            visible: cell.modelData.isBest
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.margins: 6
                            width: best.implicitWidth + 12
                            height: 20
                            radius: 10
                            color: Theme.green
                            Text {
                                id: best
                                anchors.centerIn: parent
                                text: "Best"
                                font: Theme.captionFont
                                color: "white"
                            }
                        }
                        Rectangle {
                            visible: cell.modelData.isSelected
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.margins: 6
                            width: 22
                            height: 22
                            radius: 11
                            color: "white"
                            SymbolText {
                                anchors.centerIn: parent
                                symbol: "checkmark.circle.fill"
                                size: 22
                                color: Modules.color(root.module)
                            }
                        }
                        TapHandler { onTapped: root.toggled(cell.modelData.itemId) }
                    }
                    Text {
                        Layout.preferredWidth: 150
                        text: cell.modelData.name
                        elide: Text.ElideMiddle
                        font: Theme.captionFont
                        color: Theme.primaryText
                    }
                    // Two photos of one name are told apart by their folder.
                    Text {
                        objectName: "photoFolder"
                        Layout.preferredWidth: 150
                        text: cell.modelData.folder
                        elide: Text.ElideMiddle
                        font: Theme.captionFont
                        color: Theme.secondaryText
                    }
                    Text {
                        Layout.preferredWidth: 150
                        text: cell.modelData.resolution + " · " + cell.modelData.sizeText
                        elide: Text.ElideRight
                        font: Theme.captionFont
                        color: Theme.secondaryText
                    }
                    Text {
                        Layout.preferredWidth: 150
                        text: cell.modelData.date
                        elide: Text.ElideRight
                        font: Theme.captionFont
                        color: Theme.secondaryText
                    }
                    Text {
                        Layout.preferredWidth: 150
                        text: cell.modelData.camera !== "" ? cell.modelData.camera : "Unknown camera"
                        elide: Text.ElideRight
                        font: Theme.captionFont
                        color: Theme.tertiaryText
                    }
                }
            }
        }
    }
}
