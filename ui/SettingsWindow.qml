import QtQuick
import Nuvrel

// The one settings window; opening it again raises this same window.
NuvrelWindow {
    id: window
    width: 750
    height: 580
    title: "Settings"

    SettingsView {
        objectName: "settingsView"
        anchors.fill: parent
        // Holds the focus when no control does, so that Escape reaches it.
        // A control that uses Escape (an open picker, a sheet) keeps it.
        focus: true
        Keys.onEscapePressed: window.close()
    }
}
