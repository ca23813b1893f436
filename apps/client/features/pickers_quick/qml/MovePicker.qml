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
            if (event.key === Qt.Key_Down && list.count > 0) {
                list.currentIndex = 0
                list.forceActiveFocus()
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

    // Only the rows in view are built: 50 areas and 300 projects of five
    // sections make some two thousand rows.
    ListView {
        id: list
        objectName: "task-move-picker-list"
        width: picker.width
        height: Math.min(contentHeight, 32 * 12)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        currentIndex: -1
        model: pickerModel.rows
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                pickerModel.choose(list.currentIndex); event.accepted = true
            } else if (event.key === Qt.Key_Up && list.currentIndex <= 0) {
                list.currentIndex = -1; search.input.forceActiveFocus(); event.accepted = true
            }
        }
        delegate: Column {
            id: entry
            required property var modelData
            required property int index
            width: list.width
            PickerRow {
                objectName: "task-move-picker-option:" + entry.modelData.key
                width: entry.width
                indent: 12 * entry.modelData.depth
                icon: entry.modelData.icon
                label: entry.modelData.label
                selected: entry.modelData.current
                highlighted: entry.modelData.current || (list.activeFocus && list.currentIndex === entry.index)
                onClicked: pickerModel.choose(entry.index)
            }
            Item {
                visible: entry.modelData.dividerAfter
                width: entry.width; height: visible ? 9 : 0
                Rectangle { x: 8; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 16; height: 1; color: Theme.colors.borderSubtle }
            }
        }
    }
}
