pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// My Clutter's duplicates: start panel, progress, or the groups as cards.
Item {
    id: root
    required property int module
    required property DuplicateGroupsModel duplicates

    signal moveRequested()

    ScanStartPanel {
        anchors.centerIn: parent
        visible: root.duplicates.phase === ScanPhase.Idle
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
        module: root.module
        symbol: "doc.on.doc.fill"
        title: "Find Duplicates"
        text: Words.text("Detect duplicate files of all types across your Mac.\nFree up space by removing extra copies.")
        buttonTitle: "Scan for Duplicates"
        buttonIcon: "magnifyingglass"
        onScan: AppState.clutter.duplicates.startScan()
    }

    ScanProgressPanel {
        anchors.centerIn: parent
        visible: root.duplicates.phase === ScanPhase.Scanning
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
        module: root.module
        progress: root.duplicates.progress
        onStopRequested: AppState.clutter.stop()
        text: "Scanning for duplicates..."
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.duplicates.phase === ScanPhase.Results
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
        spacing: Theme.spacingRegular

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            ClutterSummary {
                Layout.fillWidth: true
                headline: Words.count(root.duplicates.groupCount, "duplicate group", "duplicate groups") + " — " + Words.count(root.duplicates.fileCount, "file", "files")
                secondary: Status.fileBytes(root.duplicates.recoverableSize) + " recoverable" // qmllint disable type
                selectedCount: root.duplicates.selectedCount
                selectedSize: root.duplicates.selectedSize // qmllint disable type
                hasRemovals: AppState.recentlyRemoved.sessions.length > 0
                note: AppState.clutter.duplicates.message
                onScanAgainRequested: AppState.clutter.duplicates.startScan()
            }
            SecondaryButton {
                objectName: "selectAllDuplicates"
                title: "Select All Duplicates"
                symbol: "equal.circle.fill"
                onClicked: AppState.clutter.duplicates.selectAll()
            }
            SecondaryButton {
                objectName: "duplicatesMoveToTrash"
                title: "Move to Trash"
                symbol: "trash"
                onClicked: root.moveRequested()
            }
        }

        // A row of its own, so that the toolbar above keeps its width.
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Item { Layout.fillWidth: true }
            SecondaryButton {
                objectName: "referenceFoldersButton"
                title: "Reference Folders\u2026"
                symbol: "archivebox.fill"
                onClicked: referenceSheet.open()
            }
            SecondaryButton {
                objectName: "selectByRules"
                title: "Select by Rules"
                symbol: "checkmark.circle.fill"
                onClicked: AppState.clutter.duplicates.selectByRules()
            }
        }

        ListView {
            objectName: "duplicateGroups"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            // Rows leaving the view are refilled for the rows coming in.
            reuseItems: true
            spacing: Theme.spacingMedium
            model: root.duplicates
            ScrollBar.vertical: ScrollBar {}
            delegate: DuplicateGroupCard {
                width: ListView.view.width
                module: root.module
                onRevealRequested: itemId => AppState.clutter.duplicates.reveal(groupId, itemId)
                onKeepLargestRequested: AppState.clutter.duplicates.keepLargest(groupId)
                onToggled: itemId => AppState.clutter.duplicates.toggle(groupId, itemId)
                onTrashRequested: itemId => AppState.clutter.duplicates.trash(groupId, itemId)
                onExcludeRequested: (itemId, folder) => AppState.clutter.duplicates.exclude(groupId, itemId, folder)
                onReferenceRequested: itemId => AppState.clutter.duplicates.useFolderAsReference(groupId, itemId)
            }
        }
    }

    ReferenceFoldersSheet {
        id: referenceSheet
    }
}
