import QtQuick
import Velmo.Ui
import Velmo.Features.Pickers

// The Move picker: Inbox, None, the areas with their projects and sections,
// indented by depth, filtered by the search; the current home is checked.
// A press reports `selected(destination)`.
Column {
    id: picker
    property alias current: pickerModel.current
    property alias includeInbox: pickerModel.includeInbox
    property alias includeProjects: pickerModel.includeProjects
    readonly property alias logic: pickerModel
    signal selected(var destination)

    property real preferredWidth: 290
    spacing: 4

    function takeFocus() { search.input.forceActiveFocus() }

    MovePickerModel {
        id: pickerModel
        onChosen: destination => picker.selected(destination)
    }

    PickerSearchField {
        id: search
        objectName: "task-move-picker-search"
        width: picker.width
        hint: "Move to\u2026"
        onTextChanged: pickerModel.query = text
        onKeyPressed: event => {
            if (event.key === Qt.Key_Down && rowsRepeater.count > 0) {
                rowsRepeater.itemAt(0).forceActiveFocus()
                event.accepted = true
            }
        }
    }

    AppText {
        objectName: "task-move-picker-message"
        visible: pickerModel.message.length > 0
        width: picker.width
        topPadding: 6; bottomPadding: 6; leftPadding: 8
        text: pickerModel.message
        textStyle: Theme.text.smallText
        color: Theme.colors.textSecondary
    }

    Repeater {
        id: rowsRepeater
        model: pickerModel.rows
        delegate: Column {
            id: entry
            required property var modelData
            required property int index
            width: picker.width
            PickerRow {
                objectName: "task-move-picker-option:" + entry.modelData.key
                width: entry.width
                indent: 12 * entry.modelData.depth
                icon: entry.modelData.icon
                label: entry.modelData.label
                selected: entry.modelData.current
                highlighted: entry.modelData.current || entry.activeFocus
                onClicked: pickerModel.choose(entry.index)
            }
            Rectangle {
                visible: entry.modelData.dividerAfter
                x: 8; width: entry.width - 16; height: visible ? 9 : 0
                color: "transparent"
                Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: Theme.colors.borderSubtle }
            }
            activeFocusOnTab: true
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                    pickerModel.choose(entry.index); event.accepted = true
                } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                    const next = rowsRepeater.itemAt(entry.index + (event.key === Qt.Key_Down ? 1 : -1))
                    if (next) next.forceActiveFocus(); else if (event.key === Qt.Key_Up) search.input.forceActiveFocus()
                    event.accepted = true
                }
            }
        }
    }
}
