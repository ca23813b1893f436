import QtQuick
import Velmo.Ui
import Velmo.Features.Pickers

// The When picker: Today (with its times of day behind a submenu), Someday,
// Pick a date with its calendar, Clear date, or the rows a typed query means
// ("fri", "tomorrow evening"). It reports `selected(when)` or `cleared()`.
Column {
    id: picker
    property alias when: pickerModel.when
    property alias today: pickerModel.today
    property alias enabledSlots: pickerModel.enabledSlots
    readonly property alias logic: pickerModel
    signal selected(var when)
    signal cleared()

    property real preferredWidth: 290
    spacing: 4

    function takeFocus() { search.input.forceActiveFocus() }
    // Escape or the back arrow in the submenu: the focus returns to the
    // search field first, since closing destroys the item that had it.
    function leaveSubmenu() {
        search.input.forceActiveFocus()
        pickerModel.closeSubmenu()
    }
    // After the frame that shows it: the submenu's first item takes the focus.
    function focusSubmenu() {
        for (let i = 0; i < rowsRepeater.count; ++i) {
            const row = rowsRepeater.itemAt(i)
            if (row && row.modelData.kind === "today" && pickerModel.submenuOpen) row.focusSubmenu()
        }
    }

    WhenPickerModel {
        id: pickerModel
        onChosen: when => picker.selected(when)
        onCleared: picker.cleared()
    }

    PickerSearchField {
        id: search
        width: picker.width
        hint: "when"
        onTextChanged: pickerModel.query = text
        onKeyPressed: event => {
            const forward = Qt.application.layoutDirection === Qt.RightToLeft ? Qt.Key_Left : Qt.Key_Right
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                pickerModel.moveHighlight(event.key === Qt.Key_Down ? 1 : -1)
                event.accepted = true
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                pickerModel.activateHighlighted()
                event.accepted = true
            } else if (event.key === forward) {
                event.accepted = pickerModel.openSubmenu()
                if (event.accepted) Qt.callLater(picker.focusSubmenu)
            } else if (event.key === Qt.Key_Escape) {
                // Taken only while the submenu is open; else the host closes.
                event.accepted = pickerModel.closeSubmenu()
            }
        }
    }

    AppText {
        objectName: "task-metadata-when-no-options"
        visible: pickerModel.rows.length === 0
        width: picker.width
        topPadding: 6; bottomPadding: 6; leftPadding: 8
        text: "No options match your filter."
        textStyle: Theme.text.smallText
        color: Theme.colors.textSecondary
    }

    Column {
        id: rows
        width: picker.width
        Repeater {
            id: rowsRepeater
            model: pickerModel.rows
            delegate: PickerRow {
                id: rowItem
                function focusSubmenu() { submenu.focusFirst() }
                required property var modelData
                required property int index
                objectName: "task-metadata-when-option-" + modelData.id
                width: rows.width
                icon: modelData.icon
                label: modelData.label
                trailingLabel: modelData.trailingLabel
                selected: modelData.selected
                highlighted: index === pickerModel.highlightedIndex || (modelData.kind === "today" && pickerModel.submenuOpen)
                chevron: modelData.kind === "today" ? "chevron-right"
                       : modelData.kind === "date" ? (pickerModel.calendarExpanded ? "chevron-up" : "chevron-down") : ""
                onHovered: pickerModel.hover(index)
                onClicked: pickerModel.activateRow(index)
                onChevronClicked: modelData.kind === "today" ? pickerModel.toggleSubmenu() : pickerModel.activateRow(index)

                // The Today row's times of day, beside the row.
                Rectangle {
                    id: submenu
                    objectName: "task-metadata-when-submenu"
                    visible: rowItem.modelData.kind === "today" && pickerModel.submenuOpen
                    function fitsAtEnd() {
                        const overlay = picker.Window.window ? picker.Window.window.contentItem : null
                        if (!overlay) return true
                        const p = rowItem.mapToItem(overlay, rowItem.width, 0)
                        return p.x + 188 <= overlay.width
                    }
                    x: fitsAtEnd() ? rowItem.width + 14 : -188 - 10
                    y: -6
                    width: 184
                    height: submenuColumn.height + 12
                    radius: 12
                    color: Theme.colors.surfaceFloating
                    border.width: 1
                    border.color: Theme.colors.borderDefault
                    OverlayShadow { radius: 12 }
                    function focusFirst() { if (submenuRepeater.count > 0) submenuRepeater.itemAt(0).forceActiveFocus() }
                    MouseArea { anchors.fill: parent; hoverEnabled: true; onEntered: pickerModel.keepSubmenu() }
                    Column {
                        id: submenuColumn
                        x: 6; y: 6
                        width: parent.width - 12
                        Repeater {
                            id: submenuRepeater
                            model: submenu.visible ? pickerModel.submenuItems : []
                            delegate: PickerRow {
                                required property var modelData
                                required property int index
                                objectName: "task-metadata-when-option-" + modelData.id
                                width: submenuColumn.width
                                icon: modelData.icon
                                label: modelData.label
                                selected: modelData.selected
                                highlighted: activeFocus
                                activeFocusOnTab: true
                                onHovered: pickerModel.keepSubmenu()
                                onClicked: pickerModel.activateSubmenuItem(modelData.id)
                                Keys.onPressed: event => {
                                    const back = Qt.application.layoutDirection === Qt.RightToLeft ? Qt.Key_Right : Qt.Key_Left
                                    if (event.key === Qt.Key_Escape || event.key === back) {
                                        event.accepted = true
                                        picker.leaveSubmenu()
                                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                        pickerModel.activateSubmenuItem(modelData.id); event.accepted = true
                                    } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                                        const next = submenuRepeater.itemAt(index + (event.key === Qt.Key_Down ? 1 : -1))
                                        if (next) next.forceActiveFocus()
                                        event.accepted = true
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    PickerCalendar {
        objectName: "task-metadata-when-calendar"
        visible: pickerModel.calendarExpanded && pickerModel.query.trim().length === 0
        width: picker.width
        height: visible ? 300 : 0
        selected: pickerModel.calendarSelected
        first: pickerModel.today
        last: pickerModel.calendarLast
        today: pickerModel.today
        onPicked: day => pickerModel.pickDay(day)
    }
}
