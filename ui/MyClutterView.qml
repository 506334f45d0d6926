import QtQuick
import QtQuick.Layouts
import Nuvrel

// My Clutter: large files, photos and duplicates, each tab with its start
// panel, progress or results, and the alerts before moving to the Trash.
Item {
    id: root
    objectName: "myClutterView"
    readonly property int module: AppModule.MyClutter
    readonly property list<string> tabs: ["Large Files", "Photos", "Duplicates"]
    // The header's line under the title, for each tab: the first line of the
    // tab's own description.
    readonly property list<string> tabSubtitles: [Modules.subtitle(module),
        Words.text("Browse all photos on your Mac sorted by size.\nFind and remove duplicates or unwanted images.").split("\n")[0],
        Words.text("Detect duplicate files of all types across your Mac.\nFree up space by removing extra copies.").split("\n")[0]]

    property int selectedTab: 0
    property bool showConfirmation: false
    property bool showPhotoConfirmation: false
    property bool showDuplicateConfirmation: false
    property string photoSourceFilter: "All"
    property bool showsSimilarPhotos: false

    readonly property alias largeFiles: largeFileScan
    readonly property alias photos: photoScan
    readonly property alias duplicates: duplicateScan
    readonly property alias shownPhotos: photosTab.shown
    readonly property string confirmationMessage: largeFileAlert.message
    readonly property string confirmationButton: largeFileAlert.confirmText
    readonly property string photoConfirmationMessage: photoAlert.message
    readonly property string photoConfirmationButton: photoAlert.confirmText
    readonly property string duplicateConfirmationMessage: duplicateAlert.message
    readonly property string duplicateConfirmationButton: duplicateAlert.confirmText

    ScanStateView {
        id: largeFileScan
        findingList: AppState.clutter.largeFiles
    }
    ScanStateView {
        id: photoScan
        findingList: AppState.clutter.photos
    }
    DuplicateGroupsModel {
        id: duplicateScan
        duplicates: AppState.clutter.duplicates
    }
    // A source whose last photo went (moved to the Trash, or a new scan
    // without it) would leave an empty grid with no chip to leave it by.
    Connections {
        target: photosTab.shown
        function onSummaryChanged() {
            if (!photosTab.shown.sources.includes(root.photoSourceFilter)) // qmllint disable type
                root.photoSourceFilter = "All"
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingXXLarge
        spacing: Theme.spacingLarge

        ModuleHeader {
            module: root.module
            subtitle: root.tabSubtitles[root.selectedTab]
        }
        SegmentedPicker {
            objectName: "clutterTabs"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 420
            title: "My Clutter"
            options: root.tabs.map(tab => ({ text: tab })) // qmllint disable type
            currentIndex: root.selectedTab
            onActivated: index => root.selectedTab = index
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.selectedTab

            LargeFilesTab {
                module: root.module
                scan: largeFileScan
                onMoveRequested: root.showConfirmation = true
            }
            PhotosTab {
                id: photosTab
                module: root.module
                scan: photoScan
                sourceFilter: root.photoSourceFilter
                showsSimilar: root.showsSimilarPhotos
                onSourceChosen: label => {
                    root.photoSourceFilter = label
                    root.showsSimilarPhotos = false
                }
                onSimilarChosen: root.showsSimilarPhotos = true
                onMoveRequested: root.showPhotoConfirmation = true
            }
            DuplicatesTab {
                module: root.module
                duplicates: duplicateScan
                onMoveRequested: root.showDuplicateConfirmation = true
            }
        }
    }

    ConfirmDialog {
        id: largeFileAlert
        open: root.showConfirmation
        title: "Move to Trash?"
        message: "This will move " + Words.count(largeFileScan.selectedCount, "file", "files") + " (" + Status.fileBytes(largeFileScan.selectedSize)
                 + ") to the Trash. You can recover them from Trash if needed."
        confirmText: "Move " + Words.count(largeFileScan.selectedCount, "File", "Files") + " to Trash"
        onCancelled: root.showConfirmation = false
        onConfirmed: {
            root.showConfirmation = false
            AppState.clutter.trashSelectedLargeFiles()
        }
    }
    ConfirmDialog {
        id: photoAlert
        open: root.showPhotoConfirmation
        title: "Move to Trash?"
        message: "This will move " + Words.count(photoScan.selectedCount, "photo", "photos") + " (" + Status.fileBytes(photoScan.selectedSize)
                 + ") to the Trash."
        confirmText: "Move " + Words.count(photoScan.selectedCount, "Photo", "Photos") + " to Trash"
        onCancelled: root.showPhotoConfirmation = false
        onConfirmed: {
            root.showPhotoConfirmation = false
            AppState.clutter.trashSelectedPhotos()
        }
    }
    ConfirmDialog {
        id: duplicateAlert
        open: root.showDuplicateConfirmation
        title: "Move Duplicates to Trash?"
        message: "This will move " + Words.count(duplicateScan.selectedCount, "duplicate file", "duplicate files") + " ("
                 + Status.fileBytes(duplicateScan.selectedSize) + ") to the Trash."
        confirmText: "Move " + Words.count(duplicateScan.selectedCount, "File", "Files") + " to Trash"
        onCancelled: root.showDuplicateConfirmation = false
        onConfirmed: {
            root.showDuplicateConfirmation = false
            AppState.clutter.duplicates.trashSelected()
        }
    }
}
