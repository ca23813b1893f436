import QtQuick
import Velmo.Ui

// A header button of the day strip (also the Logbook's period header): an
// icon or a text; `action` is the press callback, without which the button
// is disabled (not clickable, announced as disabled).
Item {
    id: button
    property string label: ""
    property string glyph: ""
    property string text: ""
    property var action: null
    readonly property bool hasAction: typeof action === "function"
    readonly property bool hovered: area.containsMouse

    implicitWidth: Math.max(24, content.implicitWidth + 8)
    implicitHeight: 24
    width: implicitWidth; height: 24

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: button.hovered ? Theme.colors.surfaceHover : "transparent"
    }
    // The node screen readers see: a button, enabled when it has an action.
    Item {
        id: node
        anchors.fill: parent
        enabled: button.hasAction
        Accessible.role: Accessible.Button
        Accessible.name: button.label
        Accessible.onPressAction: button.press()
    }
    Item {
        id: content
        anchors.centerIn: parent
        implicitWidth: glyphIcon.visible ? 16 : textLabel.implicitWidth
        implicitHeight: 16
        width: implicitWidth; height: implicitHeight
        VectorIcon { id: glyphIcon; visible: button.glyph.length > 0; icon: Icons.glyph(button.glyph); size: 16; color: Theme.colors.textSecondary }
        AppText {
            id: textLabel
            visible: button.glyph.length === 0
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textStyle: Theme.text.labelText
            color: Theme.colors.textSecondary
            Accessible.ignored: true
        }
    }
    // Hover shows on a disabled button too; only a click needs the action.
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: button.hasAction ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.press()
    }
    function press() { if (hasAction) action() }
}
