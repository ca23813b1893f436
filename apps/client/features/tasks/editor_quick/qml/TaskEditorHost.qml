import QtQuick
import Velmo.Ui
import Velmo.Features.Editor

// Carries the one editor over the list it belongs to: the resting "Create
// task" line while closed, the floating card while open. A click outside the
// card saves; Control+N starts a new task (or focuses the open one).
Item {
    id: host
    required property TaskEditorModel editor
    // Where the card floats, in host coordinates.
    property real cardY: 56
    property real cardWidth: Math.min(width - 48, 640)

    // The card's picker requests, for the page that hosts the pickers.
    signal pickerRequested(string kind, Item anchor)

    objectName: "task-editor-host"

    Shortcut {
        sequence: "Ctrl+N"
        onActivated: host.editor.newTask()
    }

    Rectangle {
        id: resting
        objectName: "task-editor-resting"
        visible: !host.editor.isOpen
        x: (host.width - host.cardWidth) / 2
        y: 12
        width: host.cardWidth
        height: 36
        radius: 8
        color: restingArea.containsMouse ? Theme.colors.surfaceHover : "transparent"
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            VectorIcon { size: 16; icon: Icons.glyph("plus", 300); color: Theme.colors.textTertiary; anchors.verticalCenter: parent.verticalCenter }
            AppText { text: "Create task"; color: Theme.colors.textTertiary; anchors.verticalCenter: parent.verticalCenter }
        }
        MouseArea { id: restingArea; anchors.fill: parent; hoverEnabled: true; onClicked: host.editor.newTask() }
    }

    // Outside the card: a click saves what the draft holds.
    MouseArea {
        objectName: "task-editor-outside"
        anchors.fill: parent
        visible: host.editor.isOpen
        onClicked: host.editor.dismiss()
    }

    Loader {
        id: cardLoader
        active: host.editor.isOpen && !host.editor.isLoading && !host.editor.loadFailed
        x: (host.width - host.cardWidth) / 2
        y: host.cardY
        width: host.cardWidth
        // A new form per edited task; one for consecutive creates.
        property string key: host.editor.formKey
        onKeyChanged: if (active) { active = false; active = Qt.binding(() => host.editor.isOpen && !host.editor.isLoading && !host.editor.loadFailed) }
        sourceComponent: TaskEditorCard {
            editor: host.editor
            Component.onCompleted: Qt.callLater(focusTitle)
            onPickerRequested: (kind, anchor) => host.pickerRequested(kind, anchor)
        }
    }

    AppText {
        objectName: "task-editor-load-failed"
        visible: host.editor.isOpen && host.editor.loadFailed
        x: (host.width - width) / 2
        y: host.cardY
        text: "Unable to load task."
        color: Theme.colors.textSecondary
    }

    // Announced once per created task the list hides: a live region, as the
    // command palette's (Qt 6.4 has no announcement call).
    Item {
        id: announcer
        objectName: "task-editor-announcement"
        property string text: ""
        property int notices: host.editor.hiddenCreateNotices
        onNoticesChanged: {
            text = ""
            text = "Task created. It is hidden by the current view."
        }
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
