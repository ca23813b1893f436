import QtQuick
import QtQuick.Controls
import Velmo.Ui

// A square icon button with a tooltip.
Rectangle {
    id: button
    property var glyph
    property string tip: ""
    signal pressed()

    width: 30; height: 30; radius: 6
    color: area.containsMouse ? Theme.colors.surfaceHover : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: tip
    Accessible.onPressAction: pressed()

    VectorIcon { anchors.centerIn: parent; icon: button.glyph; size: 16 }
    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; onClicked: button.pressed() }
    ToolTip.visible: area.containsMouse && tip.length > 0
    ToolTip.text: tip
    ToolTip.delay: 600
}
