import QtQuick
import Velmo.Ui

// One task row: checkbox, title and the chips of its When, deadline,
// checklist, notes, repeat and tags. `row` is the pane model's value for the
// task; the row asks for nothing itself.
Item {
    id: taskRow
    property var row: ({})
    property bool selected: false
    property bool cursor: false
    property bool checkboxEnabled: true
    readonly property bool finished: row.completed === true || row.canceled === true
    signal completionToggled(bool completed)
    signal contextMenuRequested(real x, real y)

    objectName: "task-row:" + (row.id || "")
    implicitHeight: 34
    height: 34
    Accessible.role: Accessible.ListItem
    Accessible.name: row.title || ""

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        radius: 8
        color: taskRow.selected ? Theme.colors.surfaceActive : "transparent"
        border.width: taskRow.cursor && !taskRow.selected ? 1 : 0
        border.color: Theme.colors.borderFocus
    }

    TaskRowCheckbox {
        id: checkbox
        objectName: "task-row-checkbox:" + (taskRow.row.id || "")
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        completed: taskRow.row.completed === true
        canceled: taskRow.row.canceled === true
        enabled: taskRow.checkboxEnabled
        onToggled: done => taskRow.completionToggled(done)
    }

    Row {
        id: leading
        anchors.left: checkbox.right
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Chip {
            visible: taskRow.row.when !== undefined
            text: taskRow.row.when || ""
            iconName: taskRow.row.whenKind === "evening" ? "moon" : taskRow.row.whenKind === "date" ? "calendar" : "star"
            tone: taskRow.row.whenKind === "evening" ? Theme.colors.toneIndigo
                  : taskRow.row.whenKind === "date" ? Theme.colors.textSecondary : Theme.colors.toneAmber
        }
    }

    AppText {
        id: titleText
        anchors.left: leading.right
        anchors.leftMargin: leading.width > 0 ? 6 : 0
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: taskRow.row.title || ""
        elide: Text.ElideRight
        textStyle: Theme.text.bodyText
        color: taskRow.finished ? Theme.colors.textTertiary : Theme.colors.textPrimary
        font.strikeout: taskRow.row.canceled === true
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Repeater {
            model: taskRow.row.tags || []
            delegate: Tag { required property string modelData; label: modelData }
        }
        Chip { visible: taskRow.row.checklist !== undefined; text: taskRow.row.checklist || ""; iconName: "list-checks" }
        Chip { visible: taskRow.row.notes === true; text: ""; iconName: "file-text" }
        Chip { visible: taskRow.row.repeating === true; text: ""; iconName: "repeat" }
        Chip {
            visible: taskRow.row.deadline !== undefined
            text: taskRow.row.deadline || ""
            iconName: "flag"
            tone: taskRow.row.deadlineTone === "error" ? Theme.colors.danger
                  : taskRow.row.deadlineTone === "warning" ? Theme.colors.warning : Theme.colors.textSecondary
        }
    }

    // The right button opens the row's menu at the pointer; the left one
    // stays with the list (select, drag, open).
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: mouse => {
            const p = mapToGlobal(mouse.x, mouse.y)
            taskRow.contextMenuRequested(p.x, p.y)
        }
    }

    component Chip: Row {
        property string text: ""
        property string iconName: ""
        property color tone: Theme.colors.textSecondary
        spacing: 3
        VectorIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: Icons.glyph(parent.iconName, 300)
            size: 13
            color: parent.tone
        }
        AppText {
            visible: parent.text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            textStyle: Theme.text.smallText
            color: parent.tone
        }
    }
}
