pragma Singleton
import QtQuick
import Nuvrel

// Fonts, colours and sizes shared by every screen. The colours follow the
// application's appearance flag, so every window turns dark or light at once.
QtObject {
    readonly property bool dark: AppState.isDarkMode

    readonly property font largeTitleFont: Qt.font({ pixelSize: 34, weight: Font.Bold })
    readonly property font titleFont: Qt.font({ pixelSize: 22, weight: Font.DemiBold })
    readonly property font headlineFont: Qt.font({ pixelSize: 14, weight: Font.DemiBold })
    readonly property font bodyFont: Qt.font({ pixelSize: 14, weight: Font.Normal })
    readonly property font captionFont: Qt.font({ pixelSize: 12, weight: Font.Medium })
    readonly property font displayFont: Qt.font({ pixelSize: 48, weight: Font.Bold })

    readonly property color windowBackground: dark ? "#1e1e1e" : "#ffffff"
    readonly property color sidebarBackground: dark ? "#262628" : "#f2f2f5"
    readonly property color cardBackground: dark ? "#2c2c2e" : "#ffffff"
    readonly property color primaryText: dark ? "#ffffffff" : "#ff1d1d1f"
    readonly property color secondaryText: dark ? "#99ebebf5" : "#993c3c43"
    readonly property color tertiaryText: dark ? "#4debebf5" : "#4d3c3c43"
    readonly property color divider: dark ? "#33ffffff" : "#1f000000"
    readonly property color popoverBackground: dark ? "#333336" : "#ffffff"

    readonly property color gray: "#8e8e93"
    readonly property color track: Qt.rgba(0.557, 0.557, 0.576, 0.15)
    readonly property color hoverFill: Qt.rgba(0.557, 0.557, 0.576, 0.08)
    readonly property color red: "#ff3b30"
    readonly property color orange: "#ff9500"
    readonly property color green: "#34c759"
    readonly property color blue: "#007aff"
    readonly property color cyan: "#32ade6"
    readonly property color purple: "#af52de"
    readonly property color indigo: "#5856d6"

    // The spring the sidebar rows and buttons animate with.
    readonly property int rowAnimation: 250
    readonly property int buttonAnimation: 300
}
