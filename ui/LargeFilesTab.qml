pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// My Clutter's large files: start panel, progress, or the files largest first.
Item {
    id: root
    required property int module
    required property ScanStateView scan
    readonly property bool allTicked: scan.selectedCount === scan.count

    signal moveRequested()

    ScanStartPanel {
        anchors.centerIn: parent
        visible: root.scan.phase === ScanPhase.Idle
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
        module: root.module
        symbol: "folder.fill"
        title: "Find Large Files"
        text: Words.text("Discover large files hiding on your Mac\nthat you may no longer need.")
        buttonTitle: "Find Large Files"
        buttonIcon: "magnifyingglass"
        onScan: AppState.clutter.startLargeFileScan()
    }

    ScanProgressPanel {
        anchors.centerIn: parent
        visible: root.scan.phase === ScanPhase.Scanning
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
        module: root.module
        progress: root.scan.progress
        onStopRequested: AppState.clutter.stop()
        text: "Finding large files..."
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.scan.phase === ScanPhase.Results
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
        spacing: Theme.spacingRegular

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            ClutterSummary {
                Layout.fillWidth: true
                headline: Words.count(root.scan.itemCount, "large file", "large files") + " — " + Status.fileBytes(root.scan.totalSize)
                selectedCount: root.scan.selectedCount
                note: root.scan.messageKind === ScanMessage.Stopped ? root.scan.message : ""
                selectedSize: root.scan.selectedSize // qmllint disable type
                hasRemovals: AppState.recentlyRemoved.sessions.length > 0
                onScanAgainRequested: AppState.clutter.startLargeFileScan()
            }
            SecondaryButton {
                objectName: "largeFilesSelectAll"
                title: root.allTicked ? "Deselect All" : "Select All"
                onClicked: root.scan.findingList.toggleAll()
            }
            SecondaryButton {
                objectName: "largeFilesMoveToTrash"
                title: "Move to Trash"
                symbol: "trash"
                onClicked: root.moveRequested()
            }
        }

        ListView {
            objectName: "largeFilesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            // Rows leaving the view are refilled for the rows coming in.
            reuseItems: true
            spacing: Theme.spacingHairline
            model: root.scan.findings
            ScrollBar.vertical: ScrollBar {}
            delegate: ClutterFileRow {
                required property string itemId
                required path
                required folder
                objectName: "file-" + name
                width: ListView.view.width
                module: root.module
                canExcludeFolder: AppState.exclusions.offersFolderOf(path)
                onToggled: root.scan.findingList.toggle(itemId)
                onRevealRequested: root.scan.reveal(itemId)
                onTrashRequested: AppState.clutter.trashLargeFile(itemId)
                onExcludeRequested: (folder) => root.scan.findingList.exclude(itemId, folder)
            }
        }
    }
}
