pragma Singleton
import QtQuick
import Nuvrel

// Fonts, colours and sizes shared by every screen. The colours follow the
// application's appearance flag, so every window turns dark or light at once.
QtObject {
    readonly property bool dark: AppState.appearance.isDark

    // Type sizes, smallest first; the fonts below and every screen's text use them.
    readonly property int fontSizeMini: 10
    readonly property int fontSizeFootnote: 11
    readonly property int fontSizeCaption: 12
    readonly property int fontSizeCallout: 13
    readonly property int fontSizeBody: 14
    readonly property int fontSizeSubheadline: 15
    readonly property int fontSizeButton: 16
    readonly property int fontSizeTitle3: 17
    readonly property int fontSizeTitle2: 18
    readonly property int fontSizeTitle: 22
    readonly property int fontSizeModuleTitle: 28
    readonly property int fontSizeLargeTitle: 34
    readonly property int fontSizeDisplay: 48

    readonly property font largeTitleFont: Qt.font({ pixelSize: fontSizeLargeTitle, weight: Font.Bold })
    readonly property font titleFont: Qt.font({ pixelSize: fontSizeTitle, weight: Font.DemiBold })
    readonly property font headlineFont: Qt.font({ pixelSize: fontSizeBody, weight: Font.DemiBold })
    readonly property font bodyFont: Qt.font({ pixelSize: fontSizeBody, weight: Font.Normal })
    readonly property font captionFont: Qt.font({ pixelSize: fontSizeCaption, weight: Font.Medium })
    readonly property font displayFont: Qt.font({ pixelSize: fontSizeDisplay, weight: Font.Bold })

    // Gaps between items, margins and paddings.
    readonly property int spacingHairline: 2
    readonly property int spacingXXSmall: 4
    readonly property int spacingXSmall: 6
    readonly property int spacingSmall: 8
    readonly property int spacingMedium: 10
    readonly property int spacingRegular: 12
    readonly property int spacingLarge: 16
    readonly property int spacingXLarge: 20
    readonly property int spacingXXLarge: 24
    readonly property int spacingHuge: 32

    // Corner radii: bars and small marks, fields and rows, cards and dialogs.
    readonly property int radiusXSmall: 2
    readonly property int radiusSmall: 4
    readonly property int radiusMedium: 6
    readonly property int radiusRegular: 8
    readonly property int radiusLarge: 10
    readonly property int radiusXLarge: 12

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
