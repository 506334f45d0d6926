import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The main window's content: the sidebar beside the selected module's
// screen, with the appearance, settings and menu buttons in a strip of their
// own across its top-right corner, so that scrolled content never runs under
// them.
Rectangle {
    id: root
    color: Theme.windowBackground

    // The module screens in module order.
    readonly property list<Component> screens: [
        Component { SmartCareView {} },
        Component { CleanupView {} },
        Component { ProtectionView {} },
        Component { PerformanceView {} },
        Component { ApplicationsView {} },
        Component { MyClutterView {} }
    ]

    // The user's stored appearance; AppState follows it whenever the window shows.
    BoolPreference {
        id: isDarkModePersisted
        key: "isDarkMode"
    }
    function loadAppearance() {
        AppState.isDarkMode = isDarkModePersisted.value
    }
    function toggleAppearance() {
        AppState.isDarkMode = !AppState.isDarkMode
        isDarkModePersisted.set(AppState.isDarkMode)
    }

    RecentlyRemovedSheet {
        id: recentlyRemoved
        anchors.centerIn: parent
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        SidebarView {
            objectName: "sidebar"
            Layout.fillHeight: true
            Layout.minimumWidth: 200
            Layout.preferredWidth: 220
            Layout.maximumWidth: 260
        }
        Rectangle { Layout.fillHeight: true; implicitWidth: 1; color: Theme.divider }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                id: screen
                objectName: "moduleScreen"
                anchors.fill: parent
                anchors.topMargin: cornerButtons.height + cornerButtons.anchors.topMargin
                sourceComponent: root.screens[AppState.selectedModule]
                onLoaded: appear.restart()
                ParallelAnimation {
                    id: appear
                    NumberAnimation { target: screen.item; property: "opacity"; from: 0; to: 1; duration: 250 }
                    NumberAnimation { target: screen.item; property: "scale"; from: 0.95; to: 1; duration: 250; easing.type: Easing.OutQuad }
                }
            }

            Row {
                id: cornerButtons
                objectName: "cornerButtons"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: Theme.spacingSmall
                anchors.rightMargin: Theme.spacingLarge
                spacing: Theme.spacingRegular
                IconButton {
                    objectName: "appearanceButton"
                    symbol: AppState.isDarkMode ? "sun.max.fill" : "moon.fill"
                    help: AppState.isDarkMode ? "Switch to Light Mode" : "Switch to Dark Mode"
                    onClicked: root.toggleAppearance()
                }
                IconButton {
                    objectName: "settingsButton"
                    symbol: "gear"
                    help: "Settings"
                    onClicked: Windows.openSettings()
                }
                // The window's menu: the tray panel is reachable from here
                // on a desktop without a tray.
                IconButton {
                    id: menuButton
                    objectName: "menuButton"
                    symbol: "ellipsis.circle"
                    help: "More"
                    onClicked: windowMenu.popup(menuButton, 0, menuButton.height + 4)
                    Menu {
                        id: windowMenu
                        SymbolMenuItem {
                            objectName: "showPanelItem"
                            symbol: "gauge.with.dots.needle.bottom.50percent"
                            text: Words.text("Show Mac Health")
                            onTriggered: Windows.showPanel()
                        }
                        SymbolMenuItem {
                            objectName: "recentlyRemovedItem"
                            symbol: "arrow.uturn.backward"
                            text: "Recently Removed"
                            onTriggered: recentlyRemoved.open()
                        }
                        MenuSeparator {}
                        SymbolMenuItem {
                            objectName: "quitItem"
                            symbol: "xmark.app.fill"
                            text: "Quit Nuvrel"
                            onTriggered: Qt.quit()
                        }
                    }
                }
            }
        }
    }
}
