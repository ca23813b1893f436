import QtQuick
import Velmo.Ui

// A tag colour as a dot: the swatch's tint, or a sunken outlined dot for
// none; a check when selected.
Rectangle {
    id: dot
    property string swatch: ""
    property real size: 16
    property bool selected: false
    readonly property color tint: KitRules.swatchTint(swatch)
    width: size; height: size
    radius: size / 2
    color: tint.valid ? tint : Theme.colors.surfaceSunken
    border.width: tint.valid ? 0 : 1
    border.color: Theme.colors.borderDefault
    VectorIcon {
        anchors.centerIn: parent
        visible: dot.selected
        icon: Icons.glyph("check")
        size: dot.size * 0.7
        color: dot.tint.valid ? "white" : Theme.colors.textSecondary
    }
}
