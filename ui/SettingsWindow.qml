import QtQuick
import QtQuick.Controls
import Nuvrel

// The one settings window; opening it again raises this same window.
ApplicationWindow {
    width: 750
    height: 580
    title: "Settings"
    color: Theme.windowBackground

    SettingsView {
        objectName: "settingsView"
        anchors.fill: parent
    }
}
