import QtQuick
import Velmo.Ui

// The Logbook's search: the toggle and the field that slides open beside it. Every keystroke goes to `changed` at once. Escape
// clears a field with text and keeps it open and focused; in an empty field
// it closes the field and focus returns to the toggle. Closing the field by
// the toggle clears the search.
Row {
    id: bar
    property string text: ""
    property bool open: text.length > 0
    signal changed(string text)
    readonly property alias toggle: toggle
    readonly property alias field: input

    function close() {
        open = false
        if (input.text.length > 0) { input.text = ""; bar.changed("") }
        toggle.forceActiveFocus()
    }
    onTextChanged: if (input.text !== text) input.text = text
    onOpenChanged: {
        if (open) Qt.callLater(() => { if (bar.open && bar.visible) input.forceActiveFocus() })
        else input.focus = false
    }
    spacing: 8

    Rectangle {
        id: toggle
        objectName: "logbook-search-toggle"
        width: 28; height: 28; radius: 14
        activeFocusOnTab: true
        border.width: activeFocus ? 2 : 0
        border.color: Theme.colors.accentPrimary
        color: bar.open ? Theme.colors.surfaceSunken : toggleArea.containsMouse ? Theme.colors.surfaceHover : "transparent"
        Behavior on color { enabled: !KitRules.reducedMotion; ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Accessible.role: Accessible.Button
        Accessible.name: "Search the Logbook"
        Accessible.checkable: true
        Accessible.checked: bar.open
        VectorIcon {
            anchors.centerIn: parent
            icon: Icons.glyph("search")
            size: 16
            color: bar.open || toggleArea.containsMouse ? Theme.colors.textPrimary : Theme.colors.textTertiary
        }
        MouseArea {
            id: toggleArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: bar.open ? bar.close() : (bar.open = true)
        }
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
            event.accepted = true
            bar.open ? bar.close() : (bar.open = true)
        }
    }

    Rectangle {
        id: pill
        objectName: "logbook-search-pill"
        width: bar.open ? 260 : 0
        height: 28
        clip: true
        opacity: bar.open ? 1 : 0
        enabled: bar.open
        radius: 14
        color: Theme.colors.surfaceSunken
        Behavior on width { enabled: !KitRules.reducedMotion; NumberAnimation { duration: bar.open ? 240 : 180; easing.type: bar.open ? Easing.OutCubic : Easing.InCubic } }
        Behavior on opacity { enabled: !KitRules.reducedMotion; NumberAnimation { duration: bar.open ? 240 : 180 } }
        VectorIcon {
            id: glyph
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            icon: Icons.glyph("search")
            size: 14
            color: Theme.colors.textTertiary
        }
        TextInput {
            id: input
            objectName: "logbook-search-field"
            anchors.left: glyph.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: bar.open
            clip: true
            color: Theme.colors.textPrimary
            selectionColor: Theme.colors.accentSubtle
            font.pixelSize: 13
            onTextEdited: bar.changed(text)
            Keys.onEscapePressed: event => {
                event.accepted = true
                if (text.length > 0) { text = ""; bar.changed("") }
                else bar.close()
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                visible: input.text.length === 0
                text: "Search titles, notes, projects, tags"
                color: Theme.colors.textFaint
                font.pixelSize: 13
            }
        }
    }
}
