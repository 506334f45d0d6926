import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The findings of a review: summary and actions, one section per category,
// "No Issues Found" when nothing is left, and the bar of the ticked-removal.
ColumnLayout {
    id: root
    required property ScanStateView review
    required property var removableCategories
    required property var categoryTooltips
    required property var collapsedCategories
    required property int tickedCount
    // Since the last review: marks by finding id, the first review's note,
    // and the entries gone since under their heading.
    required property var marks
    required property string firstReviewNote
    required property string removedHeading
    required property var removedEntries
    // Only what is new or changed since the last review.
    required property bool changedOnly

    signal toggleCollapsed(string category)
    signal showIgnored()
    signal exportReport()
    signal removeSelected()
    signal changedOnlyToggled(bool changedOnly)

    readonly property int highPriority: AppState.protectionHighPriorityCount
    readonly property int toReview: AppState.protectionToReviewCount
    readonly property bool hasIssues: highPriority + toReview > 0

    function group(category) {
        return review.groups.find(g => g.name === category)
    }
    // Whether a section keeps a row under the filter.
    function shownUnderFilter(category) {
        const found = group(category)
        return !changedOnly || (!!found && found.ids.some(id => !!marks[id]))
    }

    spacing: 16

    // Clear of the appearance and settings buttons over the top-right corner.
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 56
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        spacing: 12

        SymbolText {
            objectName: "summarySymbol"
            symbol: root.hasIssues ? "shield.trianglebadge.exclamationmark.fill" : "checkmark.shield.fill"
            size: 36
            color: root.highPriority > 0 ? Theme.red : root.hasIssues ? Theme.orange : Theme.green
        }
        ColumnLayout {
            spacing: 2
            RowLayout {
                spacing: 6
                Text {
                    objectName: "summaryTitle"
                    text: root.hasIssues ? root.review.itemCount + " Findings" : "All Clear"
                    font: Theme.titleFont
                    color: Theme.primaryText
                }
                InfoTooltip {
                    text: "Nuvrel checks for suspicious startup items, unsigned apps, browser extensions, and system security status. This is an informational audit, not antivirus software."
                }
            }
            Text {
                objectName: "firstReviewNote"
                visible: root.firstReviewNote.length > 0
                text: root.firstReviewNote
                font: Theme.captionFont
                color: Theme.secondaryText
            }
            RowLayout {
                visible: root.hasIssues
                spacing: 12
                Text {
                    visible: root.highPriority > 0
                    text: root.highPriority + " high priority"
                    font: Theme.captionFont
                    color: Theme.red
                }
                Text {
                    visible: root.toReview > 0
                    text: root.toReview + " to review"
                    font: Theme.captionFont
                    color: Theme.orange
                }
            }
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "ignoredButton"
            visible: AppState.protectionIgnoredPaths.length > 0
            flat: true
            text: "Ignored (" + AppState.protectionIgnoredPaths.length + ")"
            onClicked: root.showIgnored()
        }
        IconButton {
            objectName: "exportButton"
            symbol: "square.and.arrow.up"
            help: "Export Report"
            onClicked: root.exportReport()
        }
        GradientButton {
            objectName: "scanAgainButton"
            title: "Scan Again"
            icon: "arrow.clockwise"
            gradientStart: Modules.gradientStart(2)
            gradientEnd: Modules.gradientEnd(2)
            onClicked: AppState.startProtectionScan()
        }
    }

    SegmentedPicker {
        objectName: "changeFilter"
        // Only against a last review: at the first one everything is new.
        visible: root.removedHeading.length > 0
        Layout.leftMargin: 24
        title: "Show"
        options: [{ text: "All Findings" }, { text: "New or Changed" }]
        currentIndex: root.changedOnly ? 1 : 0
        onActivated: index => root.changedOnlyToggled(index === 1)
    }

    ListView {
        objectName: "findingsList"
        visible: root.review.count > 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        clip: true
        model: root.review.findings
        section.property: "categoryName"
        section.delegate: ProtectionSectionHeader {
            required property string section
            width: ListView.view.width
            // ListView shows every section header itself: folded away
            // instead of hidden.
            readonly property bool shown: root.shownUnderFilter(section)
            height: shown ? implicitHeight : 0
            opacity: shown ? 1 : 0
            enabled: shown
            category: section
            group: root.group(section)
            collapsed: !!root.collapsedCategories[section]
            removable: root.removableCategories.includes(section)
            tooltip: root.categoryTooltips[section] ?? ""
            onToggleCollapsed: root.toggleCollapsed(section)
            onSelectAll: (ids, selected) => root.review.setSelected(ids, selected)
        }
        delegate: ProtectionRow {
            width: ListView.view.width
            review: root.review
            removable: root.removableCategories.includes(categoryName)
            collapsed: !!root.collapsedCategories[categoryName]
            mark: root.marks[itemId] ?? ""
            filteredOut: root.changedOnly && mark.length === 0
        }
        footer: ProtectionRemovedList {
            width: ListView.view.width
            heading: root.removedHeading
            entries: root.removedEntries
        }
    }

    Item {
        objectName: "noIssues"
        visible: root.review.count === 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        Column {
            anchors.centerIn: parent
            width: Math.min(460, parent.width - 48)
            spacing: 12
            SymbolText {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "checkmark.shield.fill"
                size: 48
                color: Theme.green
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "No Issues Found"
                font: Theme.titleFont
                color: Theme.primaryText
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: Words.text("No suspicious launch agents, unsigned apps, unrecognized browser extensions, or missing quarantine flags were detected. XProtect definitions are up to date.")
                font: Theme.bodyFont
                color: Theme.secondaryText
            }
        }
    }

    Rectangle {
        objectName: "removalBar"
        visible: root.tickedCount > 0
        Layout.fillWidth: true
        implicitHeight: 56
        color: Theme.cardBackground
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            Text {
                text: root.tickedCount + " selected"
                font: Theme.bodyFont
                color: Theme.secondaryText
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "removeSelectedButton"
                onClicked: root.removeSelected()
                contentItem: Row {
                    spacing: 6
                    SymbolText { symbol: "trash.fill"; size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: "Remove " + root.tickedCount + " Selected"
                        color: "white"
                        font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Rectangle { radius: 8; color: Theme.red; implicitHeight: 32 }
            }
        }
    }
}
