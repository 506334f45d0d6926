pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The application name, the six modules and the live status footer.
Rectangle {
    id: root
    // The module under the pointer, or -1.
    property int hoveredModule: -1

    color: Theme.sidebarBackground

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.margins: Theme.spacingLarge
            spacing: Theme.spacingMedium
            Text {
                text: "Nuvrel"
                font.pixelSize: Theme.fontSizeTitle2
                font.bold: true
                color: Theme.primaryText
            }
            Spinner {
                objectName: "scanningIndicator"
                size: 16
                visible: AppState.isScanning
                ToolTip.visible: hover.hovered
                ToolTip.text: "Scan in progress..."
                HoverHandler { id: hover }
            }
            Item { Layout.fillWidth: true }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.divider }

        ListView {
            objectName: "moduleList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Every module stays in view; the status below gives way.
            Layout.minimumHeight: contentHeight
            Layout.preferredHeight: contentHeight
            Layout.margins: Theme.spacingSmall
            spacing: Theme.spacingXXSmall
            clip: true
            model: ModuleListModel { appState: AppState }
            delegate: ModuleRow {
                width: ListView.view.width
                selected: AppState.selectedModule === module
                onChosen: (chosenModule) => AppState.selectedModule = chosenModule
                onHoveredChanged: {
                    if (hovered)
                        root.hoveredModule = module
                    else if (root.hoveredModule === module)
                        root.hoveredModule = -1
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.divider }
        // At the foot of the sidebar; it scrolls where the window is too low.
        Flickable {
            id: footerArea
            objectName: "statusFooterArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: footer.implicitHeight + 2 * Theme.spacingLarge
            Layout.maximumHeight: Layout.preferredHeight
            contentHeight: Math.max(height, footer.implicitHeight + 2 * Theme.spacingLarge)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}
            StatusFooter {
                id: footer
                disk: AppState.monitors.disk
                battery: AppState.monitors.battery
                performance: AppState.monitors.performance
                x: Theme.spacingLarge
                y: footerArea.contentHeight - implicitHeight - Theme.spacingLarge
                width: footerArea.width - 2 * Theme.spacingLarge
            }
        }
    }
}
