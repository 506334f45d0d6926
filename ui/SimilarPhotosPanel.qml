pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The "Similar" filter of the photos: the level picker and "Keep Best",
// then the groups of photos that look alike. Ticks are the photo scan's
// own, so "Move to Trash" moves what is ticked here.
ColumnLayout {
    id: root
    required property int module
    required property ScanStateView scan
    required property SimilarPhotosState similar
    // Groups with two or more photos still listed.
    readonly property int groupCount: groups.count

    signal keepBestRequested()

    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        SegmentedPicker {
            objectName: "similarLevel"
            title: "Similarity"
            options: root.similar.levelNames.map(name => ({ text: name })) // qmllint disable type
            currentIndex: root.similar.level
            onActivated: index => root.similar.level = index
        }
        Item { Layout.fillWidth: true }
        SecondaryButton {
            objectName: "similarKeepBest"
            title: "Keep Best"
            symbol: "checkmark.circle.fill"
            enabled: groups.count > 0
            onClicked: root.keepBestRequested()
        }
    }

    Text {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 40
        visible: root.similar.phase === SimilarPhotosPhase.Finding
        text: "Comparing photos... " + Math.round(root.similar.progress * 100) + "%"
        font: Theme.bodyFont
        color: Theme.secondaryText
    }
    Text {
        objectName: "similarNone"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 40
        visible: root.similar.phase === SimilarPhotosPhase.Ready && groups.count === 0
        text: "No similar photos at this level"
        font: Theme.bodyFont
        color: Theme.secondaryText
    }

    ListView {
        objectName: "similarGroups"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: groups.count > 0
        clip: true
        spacing: 10
        model: SimilarGroupsModel {
            id: groups
            similar: root.similar
            photos: root.scan.findings
        }
        ScrollBar.vertical: ScrollBar {}
        delegate: SimilarGroupCard {
            width: ListView.view.width
            module: root.module
            onToggled: itemId => root.scan.findingList.toggle(itemId)
        }
    }
}
