import QtQuick
import Velmo.Ui

// A collapsible section's header: "IMAGES · 3" and a chevron that turns a
// quarter when collapsed. A click, Enter or Space toggles it.
Item {
    id: header
    property string title: ""
    property int count: 0
    property bool expanded: true
    property var glyph
    signal toggled()

    implicitHeight: 32
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title + " (" + count + ")"
    Accessible.onPressAction: toggled()

    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) && !event.isAutoRepeat) {
            header.toggled()
            event.accepted = true
        }
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        AppText {
            objectName: "section-title"
            text: header.title.toUpperCase() + " \u00b7 " + header.count
            textStyle: Theme.text.captionText
            font.pixelSize: 11
            font.letterSpacing: 0.8
            color: Theme.colors.textSecondary
        }
        VectorIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: header.glyph
            size: 14
            color: Theme.colors.textTertiary
            rotation: header.expanded ? 0 : -90
            Behavior on rotation { enabled: !KitRules.reducedMotion; NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
        }
    }
    MouseArea {
        objectName: header.objectName + "-button"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: header.toggled()
    }
    AppFocusRing { anchors.fill: parent; visible: header.activeFocus }
}
