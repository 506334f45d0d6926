import QtQuick
import QtQuick.Layouts
import Nuvrel

StatusWidget {
    id: root
    required property double totalDiskSpace
    required property double freeDiskSpace
    readonly property double used: totalDiskSpace - freeDiskSpace

    symbol: "internaldrive.fill"
    symbolColor: Theme.blue
    title: "Storage"
    help: Words.text("Shows how much disk space is used and available on your Mac's internal drive.")

    StorageBar {
        Layout.fillWidth: true
        used: root.used
        total: root.totalDiskSpace
        barHeight: 8
    }
    RowLayout {
        DetailText { objectName: "usedText"; text: Status.fileBytes(root.used) + " used" }
        Item { Layout.fillWidth: true }
        DetailText { objectName: "freeText"; text: Status.fileBytes(root.freeDiskSpace) + " free" }
    }
}
