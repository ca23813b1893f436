import QtQuick
import Velmo.Ui
import Velmo.Features.Pickers

// The Deadline picker: a calendar for an empty search, else the days the
// search names ("wed" lists the remaining Wednesdays). Only Enter activates:
// keypad Enter does nothing here. Reports `selected(day)` or `cleared()`.
Column {
    id: picker
    property alias deadline: pickerModel.deadline
    property alias today: pickerModel.today
    readonly property alias logic: pickerModel
    signal selected(string deadline)
    signal cleared()

    property real preferredWidth: 260
    spacing: 4

    function takeFocus() { search.input.forceActiveFocus() }

    DeadlinePickerModel {
        id: pickerModel
        onChosen: deadline => picker.selected(deadline)
        onCleared: picker.cleared()
    }

    PickerSearchField {
        id: search
        objectName: "task-metadata-deadline-search"
        width: picker.width
        hint: "deadline"
        onTextChanged: pickerModel.query = text
        onKeyPressed: event => {
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                pickerModel.moveHighlight(event.key === Qt.Key_Down ? 1 : -1)
                event.accepted = true
            } else if (event.key === Qt.Key_Return && !(event.modifiers & Qt.KeypadModifier)) {
                pickerModel.activateHighlighted()
                event.accepted = true
            }
        }
    }

    AppText {
        objectName: "task-metadata-deadline-no-match"
        visible: !pickerModel.showsCalendar && pickerModel.rows.length === 0
        width: picker.width
        topPadding: 6; bottomPadding: 6; leftPadding: 8
        text: "No matching date"
        textStyle: Theme.text.smallText
        color: Theme.colors.textSecondary
    }

    Repeater {
        model: pickerModel.showsCalendar ? [] : pickerModel.rows
        delegate: PickerRow {
            required property var modelData
            required property int index
            objectName: "task-metadata-deadline-option-" + index
            width: picker.width
            icon: modelData.date.length > 0 ? "calendar" : "x"
            label: modelData.label
            trailingLabel: modelData.trailingLabel
            highlighted: index === pickerModel.highlightedIndex
            onHovered: pickerModel.hover(index)
            onClicked: pickerModel.activateRow(index)
        }
    }

    PickerCalendar {
        objectName: "task-metadata-deadline-calendar"
        visible: pickerModel.showsCalendar
        width: picker.width
        height: visible ? 300 : 0
        selected: pickerModel.calendarDay
        first: pickerModel.calendarFirst
        last: pickerModel.calendarLast
        today: pickerModel.today
        onPicked: day => pickerModel.pickDay(day)
    }
}
