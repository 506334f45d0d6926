import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 1000
    height: 650
    visible: true
}
