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
        visible: root.duplicates.phase === "idle"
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
        visible: root.duplicates.phase === "scanning"
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
        module: root.module
        progress: root.duplicates.progress
        onStopRequested: AppState.stopScans(root.module)
        text: "Scanning for duplicates..."
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.duplicates.phase === "results"
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ClutterSummary {
                headline: root.duplicates.groupCount + " duplicate groups — " + root.duplicates.fileCount + " files"
                secondary: Status.fileBytes(root.duplicates.recoverableSize) + " recoverable"
                selectedCount: root.duplicates.selectedCount
                selectedSize: root.duplicates.selectedSize
            }
            // A layout whose children do not fill keeps its own width.
            Item { Layout.fillWidth: true }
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

        ListView {
            objectName: "duplicateGroups"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            model: root.duplicates
            ScrollBar.vertical: ScrollBar {}
            delegate: DuplicateGroupCard {
                width: ListView.view.width
                module: root.module
                onRevealRequested: itemId => AppState.clutter.duplicates.reveal(groupId, itemId)
            }
        }
    }
}
