import QtQuick
import QtQuick.Layouts
import Nuvrel

// The module's screen; its content arrives with the module itself.
ColumnLayout {
    ModuleHeader {
        Layout.margins: 24
        module: 1
    }
    Item { Layout.fillHeight: true }
}
