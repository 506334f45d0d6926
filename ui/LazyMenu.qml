import QtQuick

// A context menu built the first time it is asked for, so that a list of
// many rows keeps no menu per row. Give it the menu as sourceComponent.
Loader {
    id: root
    active: false

    function popup() {
        active = true
        item.popup()
    }
}
