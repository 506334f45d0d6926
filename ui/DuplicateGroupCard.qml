pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Nuvrel

// One group of duplicates: header with a picture of the first file, the
// kind of match, copies and recoverable space, "Keep Largest" (an exact group
// only); then a row per file with its tick, folder, date and size, the
// "Largest" badge on a copy larger than every other and the "Reference"
// badge on copies in reference folders.
Rectangle {
    id: root
    required property int module
    required property string groupId
    required property string matchText
    required property int matchType
    required property int copyCount
    required property real wastedSpace
    required property string firstName
    required property url firstThumbnailUrl
    required property var files

    signal revealRequested(string itemId)
    signal keepLargestRequested()
    signal toggled(string itemId)
    signal trashRequested(string itemId)
    signal excludeRequested(string itemId, bool folder)
    signal referenceRequested(string itemId)

    implicitHeight: content.implicitHeight + 24
    radius: Theme.radiusXLarge
    color: Theme.cardBackground
    border.color: Theme.divider

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.spacingRegular
        spacing: Theme.spacingXSmall

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium
            Item {
                implicitWidth: 36
                implicitHeight: 36
                AsyncThumbnailView {
                    readonly property bool picture: ClutterSymbols.isImageName(root.firstName)
                    anchors.fill: parent
                    visible: picture
                    side: 36
                    radius: Theme.radiusMedium
                    source: picture ? root.firstThumbnailUrl : ""
                }
                SymbolText {
                    anchors.centerIn: parent
                    visible: !ClutterSymbols.isImageName(root.firstName)
                    symbol: "doc.on.doc.fill"
                    size: 26
                    color: Modules.color(root.module)
                }
            }
            ColumnLayout {
                spacing: Theme.spacingHairline
                Text {
                    text: root.matchText
                    font.pixelSize: Theme.fontSizeCallout
                    font.weight: Font.DemiBold
                    color: root.matchType === DuplicateMatchType.Exact ? Theme.blue : Theme.orange
                }
                RowLayout {
                    spacing: Theme.spacingMedium
                    Text {
                        text: root.copyCount + " copies"
                        font: Theme.captionFont
                        color: Theme.secondaryText
                    }
                    Text {
                        objectName: "recoverableText"
                        visible: root.matchType === DuplicateMatchType.Exact
                        text: Status.fileBytes(root.wastedSpace) + " recoverable"
                        font: Theme.captionFont
                        color: Theme.secondaryText
                    }
                }
            }
            Item { Layout.fillWidth: true }
            // Nothing to keep among files that differ: the user compares
            // them and ticks by hand.
            SecondaryButton {
                objectName: "keepLargest"
                visible: root.matchType === DuplicateMatchType.Exact
                title: "Keep Largest"
                onClicked: root.keepLargestRequested()
            }
        }

        Repeater {
            model: root.files
            delegate: ClutterFileRow {
                id: row
                required property var modelData
                objectName: "duplicate-" + modelData.name
                Layout.fillWidth: true
                module: root.module
                name: modelData.name
                path: modelData.path
                folder: modelData.folder
                size: modelData.size
                modified: modelData.modified
                isSelected: modelData.isSelected
                canUseAsReference: true
                canExcludeFolder: AppState.exclusions.offersFolderOf(modelData.path)
                accessory: Rectangle {
                    objectName: row.modelData.isReference ? "referenceBadge" : "largestBadge"
                    visible: row.modelData.isLargest || row.modelData.isReference
                    width: visible ? badge.implicitWidth + 12 : 0
                    height: 18
                    radius: height / 2
                    color: row.modelData.isReference ? Qt.rgba(0.0, 0.478, 1.0, 0.15) : Qt.rgba(0.204, 0.78, 0.349, 0.15)
                    Text {
                        id: badge
                        anchors.centerIn: parent
                        text: row.modelData.isReference ? "Reference" : "Largest"
                        font.pixelSize: Theme.fontSizeMini
                        font.weight: Font.DemiBold
                        color: row.modelData.isReference ? Theme.blue : Theme.green
                    }
                }
                onToggled: root.toggled(modelData.itemId)
                onRevealRequested: root.revealRequested(modelData.itemId)
                onTrashRequested: root.trashRequested(modelData.itemId)
                onExcludeRequested: (folder) => root.excludeRequested(modelData.itemId, folder)
                onReferenceRequested: root.referenceRequested(modelData.itemId)
            }
        }
    }
}
