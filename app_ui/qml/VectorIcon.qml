import QtQuick
import Velmo.Ui

// One icon in a square of `size` logical pixels. Set `icon` from
// Icons.glyph(name, weight) or Icons.catalogGlyph(key); the colour defaults to
// the secondary text tone.
Item {
    id: root

    property var icon
    property real size: 16
    property color color: Theme.colors.textSecondary
    property string semanticLabel: ""

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    IconGlyphPainter {
        anchors.fill: parent
        icon: root.icon !== undefined ? root.icon : Icons.glyph("")
        color: root.color
    }

    Accessible.role: Accessible.Graphic
    Accessible.name: semanticLabel
    Accessible.ignored: semanticLabel.length === 0
}
