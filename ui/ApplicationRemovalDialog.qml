import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Nuvrel

// The alert before an application is removed. For a Debian package it lists
// what the package manager says the removal takes away, dependants
// included, and offers no removal while it is still asked or when it refused.
Popup {
    id: root
    required property bool open
    required property var application // { id, name, size, kind }
    required property var plan        // the applications' removal plan

    signal cancelled()
    signal confirmed()

    readonly property bool isPackage: application !== null && application.kind === ApplicationKind.DebianPackage
    readonly property bool planned: plan !== undefined && application !== null && plan.id === application.id
    readonly property bool pending: !planned || plan.pending
    readonly property string refusal: planned ? plan.refusal : ""
    readonly property list<string> packages: planned ? plan.packages : []
    readonly property string message: {
        if (application === null)
            return ""
        if (refusal !== "")
            return refusal
        if (!isPackage)
            return "Move \"" + application.name + "\" (" + Status.fileBytes(application.size)
                   + ") to Trash? You can recover it from Trash if needed."
        if (pending)
            return "Asking the package manager what removing \"" + application.name + "\" takes away..."
        return "Uninstall \"" + application.name + "\"? The package manager will remove "
               + (packages.length === 1 ? "this package:" : "these " + packages.length + " packages:")
    }

    visible: open
    modal: true
    // Takes the focus on opening (on the first button); Escape cancels.
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: 380
    padding: Theme.spacingXLarge
    background: Rectangle {
        radius: Theme.radiusXLarge
        color: Theme.popoverBackground
        border.color: Theme.divider
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingRegular
        Keys.onEscapePressed: root.cancelled()
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.message
        Text {
            Layout.fillWidth: true
            text: root.isPackage ? "Uninstall Package?" : "Uninstall Application?"
            font.pixelSize: Theme.fontSizeSubheadline
            font.weight: Font.Bold
            color: Theme.primaryText
        }
        Text {
            objectName: "removalMessage"
            Layout.fillWidth: true
            text: root.message
            wrapMode: Text.WordWrap
            font: Theme.bodyFont
            color: Theme.primaryText
        }
        Text {
            objectName: "removalPackages"
            visible: root.isPackage && root.refusal === "" && !root.pending
            Layout.fillWidth: true
            text: root.packages.join("\n") // qmllint disable type
            wrapMode: Text.WrapAnywhere
            font.family: "monospace"
            font.pixelSize: Theme.fontSizeCaption
            color: Theme.secondaryText
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.spacingSmall
            DialogButton {
                objectName: "cancelButton"
                focus: true
                text: root.refusal === "" ? "Cancel" : "OK"
                onClicked: root.cancelled()
            }
            DialogButton {
                objectName: "confirmButton"
                visible: root.refusal === ""
                enabled: !root.isPackage || !root.pending
                text: root.isPackage ? "Uninstall" : "Move to Trash"
                palette.buttonText: Theme.red
                onClicked: root.confirmed()
            }
        }
    }
}
