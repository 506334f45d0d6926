import QtQuick
import QtQuick.Controls
import Nuvrel

// A window in the application's appearance: its background and the palette
// the standard controls (check boxes, pickers, tooltips) draw with.
ApplicationWindow {
    color: Theme.windowBackground
    palette.window: Theme.windowBackground
    palette.windowText: Theme.primaryText
    palette.base: Theme.cardBackground
    palette.alternateBase: Theme.sidebarBackground
    palette.text: Theme.primaryText
    palette.button: Theme.dark ? "#3a3a3c" : "#f2f2f5"
    palette.buttonText: Theme.primaryText
    palette.mid: Theme.dark ? "#5a5a5e" : "#c7c7cc"
    palette.dark: Theme.dark ? "#8e8e93" : "#3c3c43"
    palette.light: Theme.dark ? "#48484a" : "#ffffff"
    palette.highlight: Theme.blue
    palette.highlightedText: "white"
    palette.toolTipBase: Theme.popoverBackground
    palette.toolTipText: Theme.primaryText
}
