import QtQuick
import Nuvrel

// The small secondary text under a status widget's bar.
Text {
    font.pixelSize: Theme.fontSizeMini
    color: Theme.secondaryText
    elide: Text.ElideRight
}
