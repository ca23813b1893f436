import QtQuick
import Velmo.Ui
import Velmo.Features.Pickers

// The pickers' month calendar: one month at a time, the previous and next
// month buttons, weeks from the host's first weekday. Days outside
// [first, last] are shown disabled; a tap on another day reports it. Days are
// ISO texts ("2026-03-09"), so no time zone ever moves one.
Item {
    id: calendar
    property string selected: ""
    property string first: ""
    property string last: ""
    property string today: ""
    property int firstWeekday: PickerRules.firstWeekday()
    property int year: Number(shown().slice(0, 4))
    property int month: Number(shown().slice(5, 7))
    signal picked(string day)

    function shown() { return selected.length > 0 ? selected : today }
    onSelectedChanged: { year = Number(shown().slice(0, 4)); month = Number(shown().slice(5, 7)) }
    function step(delta) {
        let m = month + delta, y = year
        if (m < 1) { m = 12; --y } else if (m > 12) { m = 1; ++y }
        year = y; month = m
    }

    implicitWidth: 260
    implicitHeight: 300

    Item {
        id: header
        width: parent.width
        height: 32
        AppText {
            objectName: "picker-calendar-title"
            anchors.verticalCenter: parent.verticalCenter
            x: 6
            text: PickerRules.monthTitle(calendar.year, calendar.month)
            textStyle: Theme.text.bodyTextStrong
            color: Theme.colors.textPrimary
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: [{ name: "chevron-left", delta: -1, label: "Previous month" },
                        { name: "chevron-right", delta: 1, label: "Next month" }]
                delegate: Item {
                    required property var modelData
                    objectName: modelData.delta < 0 ? "picker-calendar-previous" : "picker-calendar-next"
                    width: 28; height: 28
                    Rectangle { anchors.fill: parent; radius: 6; color: navArea.containsMouse ? Theme.colors.surfaceHover : "transparent" }
                    VectorIcon { anchors.centerIn: parent; icon: Icons.glyph(modelData.name); size: 16; color: Theme.colors.textPrimary }
                    MouseArea { id: navArea; anchors.fill: parent; hoverEnabled: true; onClicked: calendar.step(modelData.delta) }
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                }
            }
        }
    }
    Row {
        id: weekdays
        y: header.height + 4
        Repeater {
            model: PickerRules.weekdayInitials(calendar.firstWeekday)
            delegate: AppText {
                required property string modelData
                width: calendar.width / 7
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                textStyle: Theme.text.smallText
                color: Theme.colors.textTertiary
            }
        }
    }
    Grid {
        id: grid
        y: weekdays.y + weekdays.height + 4
        columns: 7
        Repeater {
            model: PickerRules.monthDays(calendar.year, calendar.month, calendar.firstWeekday, calendar.first,
                                         calendar.last, calendar.today, calendar.selected)
            delegate: Item {
                id: cell
                required property var modelData
                objectName: "picker-calendar-day-" + modelData.date
                width: calendar.width / 7
                height: 36
                opacity: modelData.inMonth ? 1 : 0
                Rectangle {
                    anchors.centerIn: parent
                    width: 30; height: 30; radius: 15
                    color: cell.modelData.selected ? Theme.colors.accentPrimary
                         : dayArea.containsMouse && cell.modelData.selectable ? Theme.colors.surfaceHover : "transparent"
                    border.width: cell.modelData.isToday && !cell.modelData.selected ? 1 : 0
                    border.color: Theme.colors.accentPrimary
                }
                AppText {
                    anchors.centerIn: parent
                    text: cell.modelData.day
                    textStyle: Theme.text.smallText
                    color: cell.modelData.selected ? Theme.colors.textOnAccent
                         : !cell.modelData.selectable ? Theme.colors.textDisabled
                         : cell.modelData.isToday ? Theme.colors.accentPrimary : Theme.colors.textPrimary
                }
                MouseArea {
                    id: dayArea
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: cell.modelData.selectable
                    onClicked: calendar.picked(cell.modelData.date)
                }
            }
        }
    }
}
