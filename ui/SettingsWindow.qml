import QtQuick
import Nuvrel

// The one settings window; opening it again raises this same window.
NuvrelWindow {
    width: 750
    height: 580
    title: "Settings"

    SettingsView {
        objectName: "settingsView"
        anchors.fill: parent
    }
}
