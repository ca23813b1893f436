import QtQuick
import Velmo.Ui

// One glyph of the icon font, centred in a square of `size` logical pixels.
// Set `icon` from Icons.glyph(...) or Icons.catalogGlyph(...).
Text {
    id: root

    property var icon
    property real size: 16
    property string semanticLabel: ""

    width: size
    height: size
    visible: icon !== undefined && icon.codePoint > 0
    text: visible ? icon.text : ""
    font.family: visible ? icon.fontFamily : ""
    font.pixelSize: size
    color: Theme.colors.textSecondary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering

    Accessible.role: Accessible.Graphic
    Accessible.name: semanticLabel
    Accessible.ignored: semanticLabel.length === 0
}
