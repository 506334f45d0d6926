import QtQuick
import Nuvrel

// The frameless panel that drops down from the tray icon. It goes away when
// it loses focus, as a menu does, and before it opens another window.
Window {
    id: panel
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    width: view.implicitWidth
    height: view.implicitHeight
    title: "Nuvrel"
    color: "transparent"

    onActiveChanged: if (!active && visible) close()

    // Escape puts the panel away, as it does a menu.
    Shortcut {
        sequence: "Escape"
        onActivated: panel.close()
    }

    MenuBarView {
        id: view
        objectName: "menuBarView"
        anchors.fill: parent
        onOpenModule: (module) => Windows.openMainWindowOn(module)
        onOpenMainWindow: Windows.openMainWindowFromPanel()
        onOpenSettings: Windows.openSettingsFromPanel()
    }
}
