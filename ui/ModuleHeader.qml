import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Nuvrel

// The module's icon painted with its gradient, its title and its subtitle,
// with 16 of space below.
Item {
    id: root
    required property int module

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 16

    RowLayout {
        id: row
        spacing: Theme.spacingLarge

        Shape {
            id: glyph
            readonly property font iconFont: Qt.font({
                    "family": Symbols.family,
                    "pixelSize": Theme.fontSizeModuleTitle,
                    "weight": Font.DemiBold
                })
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            layer.enabled: true
            layer.samples: 4
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0
                    y1: 0
                    x2: 28
                    y2: 28
                    GradientStop {
                        position: 0
                        color: Modules.gradientStart(root.module)
                    }
                    GradientStop {
                        position: 1
                        color: Modules.gradientEnd(root.module)
                    }
                }
                PathText {
                    x: 0
                    y: 0
                    font: glyph.iconFont
                    text: Symbols.glyph(Modules.icon(root.module))
                }
            }
        }

        ColumnLayout {
            spacing: Theme.spacingHairline
            Text {
                objectName: "moduleTitle"
                text: Modules.title(root.module)
                font: Theme.titleFont
                color: Theme.primaryText
            }
            Text {
                objectName: "moduleSubtitle"
                text: Modules.subtitle(root.module)
                font: Theme.bodyFont
                color: Theme.secondaryText
            }
        }
    }
}
