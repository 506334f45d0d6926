pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// My Clutter's photos: start panel, progress, or the grid of one source.
Item {
    id: root
    required property int module
    required property ScanStateView scan
    // The source label whose photos the grid shows.
    required property string sourceFilter
    // The "Similar" chip: groups of look-alike photos instead of the grid.
    required property bool showsSimilar
    readonly property bool allTicked: scan.selectedCount === scan.count
    readonly property alias shown: shownPhotos
    readonly property SimilarPhotosState similar: AppState.clutter.similarPhotos

    signal moveRequested()
    signal sourceChosen(string label)
    signal similarChosen()

    PhotoSourceFilter {
        id: shownPhotos
        photos: root.scan.findings
        filter: root.sourceFilter
    }

    ScanStartPanel {
        anchors.centerIn: parent
        visible: root.scan.phase === ScanPhase.Idle
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
        module: root.module
        symbol: "photo.fill.on.rectangle.fill"
        title: "Find Photos"
        text: Words.text("Browse all photos on your Mac sorted by size.\nFind and remove duplicates or unwanted images.")
        buttonTitle: "Scan for Photos"
        buttonIcon: "magnifyingglass"
        onScan: AppState.clutter.startPhotoScan()
    }

    ScanProgressPanel {
        anchors.centerIn: parent
        visible: root.scan.phase === ScanPhase.Scanning
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
        module: root.module
        progress: root.scan.progress
        onStopRequested: AppState.clutter.stop()
        text: "Scanning for photos..."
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
                headline: root.showsSimilar
                          ? Words.count(similarPanel.groupCount, "group of similar photos", "groups of similar photos")
                          : Words.count(shownPhotos.count, "photo", "photos") + " — " + Status.fileBytes(shownPhotos.totalSize)
                selectedCount: root.scan.selectedCount
                note: root.scan.messageKind === ScanMessage.Stopped ? root.scan.message : ""
                selectedSize: root.scan.selectedSize // qmllint disable type
                hasRemovals: AppState.recentlyRemoved.sessions.length > 0
                onScanAgainRequested: AppState.clutter.startPhotoScan()
            }
            SecondaryButton {
                objectName: "photosSelectAll"
                title: root.allTicked ? "Deselect All" : "Select All"
                onClicked: root.scan.findingList.toggleAll()
            }
            SecondaryButton {
                objectName: "photosMoveToTrash"
                title: "Move to Trash"
                symbol: "trash"
                onClicked: root.moveRequested()
            }
        }

        Flow {
            objectName: "sourceChips"
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Repeater {
                model: shownPhotos.sources
                delegate: SourceChip {
                    required property string modelData
                    objectName: "chip-" + modelData
                    module: root.module
                    label: modelData
                    chosen: !root.showsSimilar && modelData === root.sourceFilter
                    onChosenByUser: root.sourceChosen(modelData)
                }
            }
            SourceChip {
                objectName: "chip-Similar"
                module: root.module
                label: "Similar"
                chosen: root.showsSimilar
                onChosenByUser: {
                    root.similarChosen()
                    if (root.similar.phase === SimilarPhotosPhase.Idle)
                        root.similar.findInPhotos()
                }
            }
        }

        SimilarPhotosPanel {
            id: similarPanel
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.showsSimilar
            module: root.module
            scan: root.scan
            similar: root.similar
            onKeepBestRequested: root.similar.keepBest()
        }

        // The photos in rows of adaptive columns. Only the tiles in view
        // exist, one per slot of the window, and scrolling rebinds the slots
        // whose photo left the view: no tile is made while scrolling, and
        // the photos still in view keep their tiles and pictures.
        Flickable {
            id: grid
            objectName: "photoGrid"
            readonly property int count: shownPhotos.count
            // Adaptive columns of 140 to 180, 10 apart.
            readonly property int spacing: Theme.spacingMedium
            readonly property int columns: Math.max(1, Math.floor(width / (140 + spacing)))
            // A cell holds a tile and the gap after it, and the cells fit
            // the width.
            readonly property real columnWidth: Math.min(180, Math.floor(width / columns) - spacing)
            readonly property real cellWidth: columnWidth + spacing
            readonly property real cellHeight: 140 + 26 + spacing
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.showsSimilar
            clip: true
            contentWidth: width
            contentHeight: Math.ceil(count / columns) * cellHeight
            ScrollBar.vertical: ScrollBar {}

            // Moves the keyboard focus to the photo at row, scrolling it into
            // view; false past either end.
            function focusPhoto(row: int): bool {
                if (row < 0 || row >= count)
                    return false
                const top = Math.floor(row / columns) * cellHeight
                if (top < contentY)
                    contentY = top
                else if (top + cellHeight - spacing > contentY + height)
                    contentY = Math.max(0, top + cellHeight - spacing - height)
                const tile = tiles.itemAt(inView.slotOf(row))
                if (!tile)
                    return false
                tile.forceActiveFocus(Qt.TabFocusReason)
                return true
            }
            // The photo one row down, or the last photo from the row above an
            // unfilled end; row itself on the last row.
            function photoBelow(row: int): int {
                return Math.floor(row / columns) < Math.floor((count - 1) / columns) ? Math.min(row + columns, count - 1)
                                                                                     : row
            }
            // Past the first or last photo, Tab leaves the grid for what
            // comes before or after all of its tiles.
            function leave(forward: bool) {
                const edge = tiles.itemAt(forward ? tiles.count - 1 : 0)
                const next = edge ? edge.nextItemInFocusChain(forward) : null
                if (next)
                    next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            }

            SlotWindowModel {
                id: inView
                model: shownPhotos
                // A view of any offset cuts at most one row more than fits.
                // Counted for the whole tab, which the grid never outgrows:
                // the summary above it changes height with the selection,
                // and a new capacity would make every tile anew and lose
                // the keyboard focus.
                capacity: grid.columns * (Math.ceil(root.height / grid.cellHeight) + 1)
                first: Math.floor(Math.max(0, grid.contentY) / grid.cellHeight) * grid.columns
            }
            Repeater {
                id: tiles
                model: inView
                // The tiles sit in slot order, not in the photos' order, so
                // the keys move between photos by their place in the grid.
                delegate: PhotoTile {
                    required property string itemId
                    required property int sourceRow
                    required name
                    objectName: "photo-" + name
                    x: (sourceRow % grid.columns) * grid.cellWidth
                    y: Math.floor(sourceRow / grid.columns) * grid.cellHeight
                    width: grid.columnWidth
                    module: root.module
                    onToggled: root.scan.findingList.toggle(itemId)
                    onRevealRequested: root.scan.reveal(itemId)
                    onOpenRequested: root.scan.findingList.open(itemId)
                    onTrashRequested: AppState.clutter.trashPhoto(itemId)
                    Keys.onTabPressed: {
                        if (!grid.focusPhoto(sourceRow + 1))
                            grid.leave(true)
                    }
                    Keys.onBacktabPressed: {
                        if (!grid.focusPhoto(sourceRow - 1))
                            grid.leave(false)
                    }
                    Keys.onRightPressed: grid.focusPhoto(sourceRow + 1)
                    Keys.onLeftPressed: grid.focusPhoto(sourceRow - 1)
                    Keys.onDownPressed: grid.focusPhoto(grid.photoBelow(sourceRow))
                    Keys.onUpPressed: grid.focusPhoto(sourceRow - grid.columns)
                }
            }
        }
    }
}
