pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// Applications: search, sort and refresh, the list with a menu per
// application, and the alert before one is moved to the Trash.
Item {
    id: root
    objectName: "applicationsView"
    readonly property int module: AppModule.Applications

    property string searchText: ""
    property bool sortBySize: true
    // The application awaiting confirmation: { id, name, size, detail }, or null.
    property var appToTrash: null
    property bool showTrashConfirmation: false

    readonly property alias shown: applications
    readonly property string confirmationMessage: alert.message
    // A failed package removal says why, until the next removal is asked for.
    readonly property string removalFailure: AppState.applications.removalPlan.failure ?? "" // qmllint disable type

    ApplicationListModel {
        id: applications
        applications: AppState.applications
        searchText: root.searchText
        sortBySize: root.sortBySize
    }

    // The search starts empty, so an empty shown list means no applications.
    Component.onCompleted: {
        if (applications.count === 0)
            AppState.applications.startLoad()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingXXLarge
        spacing: Theme.spacingLarge

        ModuleHeader {
            module: root.module
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingRegular
            TextField {
                id: search
                objectName: "applicationSearch"
                Layout.fillWidth: true
                placeholderText: "Search applications..."
                Accessible.name: "Search applications"
                implicitHeight: 32
                verticalAlignment: TextInput.AlignVCenter
                leftPadding: Theme.spacingHuge
                color: Theme.primaryText
                placeholderTextColor: Theme.tertiaryText
                text: root.searchText
                onTextEdited: root.searchText = text
                background: Rectangle {
                    radius: Theme.radiusRegular
                    color: Theme.hoverFill
                    border.color: search.activeFocus ? Modules.color(root.module) : Theme.divider
                }
                SymbolText {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingMedium
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "magnifyingglass"
                    size: 15
                    color: Theme.secondaryText
                }
            }
            SegmentedPicker {
                objectName: "applicationSort"
                Layout.preferredWidth: 160
                title: "Sort"
                options: [{ text: "Size", symbol: "arrow.down.circle" }, { text: "Name", symbol: "textformat" }]
                currentIndex: root.sortBySize ? 0 : 1
                onActivated: index => root.sortBySize = index === 0
            }
            SecondaryButton {
                objectName: "refreshApplications"
                title: "Refresh"
                symbol: "arrow.clockwise"
                onClicked: AppState.applications.startLoad()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.centerIn: parent
                visible: AppState.applications.loading
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
                spacing: Theme.spacingRegular
                Spinner {
                    Layout.alignment: Qt.AlignHCenter
                    size: 28
                }
                Text {
                    text: "Loading applications..."
                    font: Theme.bodyFont
                    color: Theme.secondaryText
                }
            }

            ColumnLayout {
                anchors.centerIn: parent
                visible: !AppState.applications.loading && applications.count === 0
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
                spacing: Theme.spacingRegular
                SymbolText {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "square.grid.2x2.fill"
                    size: 48
                    color: Theme.tertiaryText
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "No applications found"
                    font.pixelSize: Theme.fontSizeTitle3
                    font.weight: Font.DemiBold
                    color: Theme.secondaryText
                }
                SecondaryButton {
                    Layout.alignment: Qt.AlignHCenter
                    objectName: "loadApplications"
                    title: "Load Applications"
                    symbol: "arrow.clockwise"
                    onClicked: AppState.applications.startLoad()
                }
            }

            ColumnLayout {
                anchors.fill: parent
                visible: !AppState.applications.loading && applications.count > 0
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
                spacing: Theme.spacingSmall
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "applicationCount"
                        Layout.fillWidth: true
                        text: Words.count(applications.count, "application", "applications")
                        font.pixelSize: Theme.fontSizeSubheadline
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                    }
                    Text {
                        objectName: "removalFailure"
                        visible: root.removalFailure !== ""
                        text: root.removalFailure
                        font: Theme.captionFont
                        color: Theme.red
                    }
                    Text {
                        objectName: "applicationTotal"
                        text: "Total: " + Status.fileBytes(applications.totalSize) // qmllint disable type
                        font: Theme.captionFont
                        color: Theme.secondaryText
                    }
                }
                ListView {
                    objectName: "applicationList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: Theme.spacingHairline
                    model: applications
                    ScrollBar.vertical: ScrollBar {}
                    delegate: ApplicationRow {
                        required property string itemId
                        objectName: "application-" + name
                        width: ListView.view.width
                        module: root.module
                        onOpenRequested: AppState.applications.open(itemId)
                        onRevealRequested: AppState.applications.reveal(itemId)
                        onHideRequested: AppState.applications.hide(itemId)
                        onTrashRequested: {
                            root.appToTrash = { id: itemId, name: name, size: size, kind: kind }
                            AppState.applications.planRemoval(itemId)
                            root.showTrashConfirmation = true
                        }
                    }
                }
            }
        }
    }

    ApplicationRemovalDialog {
        id: alert
        open: root.showTrashConfirmation
        application: root.appToTrash
        plan: AppState.applications.removalPlan
        onCancelled: {
            root.showTrashConfirmation = false
            root.appToTrash = null
        }
        onConfirmed: {
            const id = root.appToTrash ? root.appToTrash.id : ""
            root.showTrashConfirmation = false
            root.appToTrash = null
            if (id !== "")
                AppState.applications.uninstall(id)
        }
    }
}
