import QtQuick
import Nuvrel

// The small secondary text under a status widget's bar.
Text {
    font.pixelSize: 10
    color: Theme.secondaryText
    elide: Text.ElideRight
}
