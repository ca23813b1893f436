import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.Pickers

// The pickers in a window the size of the app's, over a task list drawn as
// plain rows, with real keys and mouse presses; data from the fixture
// database (main.cpp).
Rectangle {
    id: root
    width: 1200
    height: 800
    color: Theme.colors.surfaceCanvas

    property var events: []
    function note(what) { events = events.concat([what]) }

    TaskMetadataPickerHost {
        id: host
        anchors.fill: parent
        today: fixtureToday

        Column {
            x: 260; y: 60
            width: 640
            spacing: 2
            Repeater {
                id: rows
                model: ["Book the van", "Water the beds", "File the tax return", "Call the landlord"]
                delegate: Rectangle {
                    required property string modelData
                    required property int index
                    objectName: "row-" + index
                    width: 640; height: 36; radius: 8
                    color: activeFocus ? Theme.colors.accentSubtle : "transparent"
                    activeFocusOnTab: true
                    AppText {
                        x: 40; anchors.verticalCenter: parent.verticalCenter
                        text: modelData; textStyle: Theme.text.bodyText; color: Theme.colors.textPrimary
                    }
                    Rectangle {
                        x: 12; anchors.verticalCenter: parent.verticalCenter
                        width: 16; height: 16; radius: 4
                        color: "transparent"; border.width: 1.5; border.color: Theme.colors.borderStrong
                    }
                }
            }
        }
        Rectangle {
            id: bottomRow
            objectName: "bottom-row"
            x: 260; y: 740; width: 640; height: 36
            color: "transparent"
            activeFocusOnTab: true
        }
    }

    function find(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found) return found
        }
        return null
    }
    function part(name) { return find(root.Window.window.contentItem, name) }
    function labels(list) { return list.map(r => r.label) }

    TestCase {
        name: "Pickers"
        when: windowShown

        function init() {
            if (host.isOpen) host.close(false)
            mouseMove(root, 5, 795)  // a pointer left over a row would highlight it
            root.events = []
            host.enabledSlots = ["morning", "afternoon", "evening"]
        }

        function openWhenOnRow(index, when) {
            const row = rows.itemAt(index)
            row.forceActiveFocus()
            host.openWhen(row, when || {}, w => root.note("when " + JSON.stringify(w)), () => root.note("cleared"),
                          { onDismissed: () => root.note("dismissed") })
            tryVerify(() => host.picker && part("task-metadata-picker-search").activeFocus)
            return host.picker
        }

        function test_when_typed_query_lists_the_fridays_and_enter_hands_the_first_over() {
            openWhenOnRow(0)
            keyClick(Qt.Key_F); keyClick(Qt.Key_R); keyClick(Qt.Key_I)
            const rowsShown = host.picker.logic.rows
            compare(labels(rowsShown)[0], "Fri, Mar 13")
            compare(host.picker.logic.highlightedIndex, 0)
            keyClick(Qt.Key_Return)
            compare(root.events, ['when {"date":"2026-03-13","kind":"date","slot":"day"}'])
            verify(host.isOpen)  // the caller closes it after writing
            host.close()
            tryVerify(() => rows.itemAt(0).activeFocus)
        }

        function test_when_tomorrow_evening_is_one_row_and_without_slots_today_has_no_submenu() {
            openWhenOnRow(0)
            for (const key of "tomorrow evening") keyClick(key)
            compare(labels(host.picker.logic.rows), ["Tomorrow evening"])
            host.close()
            host.enabledSlots = []
            openWhenOnRow(0, { kind: "date", date: "2026-03-09", slot: "day" })
            compare(labels(host.picker.logic.rows), ["Today", "Someday", "Mar 9, 2026", "Clear date"])
            compare(host.picker.logic.rows[0].kind, "option")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Right)
            verify(!host.picker.logic.submenuOpen)
            waitForRendering(root)
            mouseClick(part("task-metadata-when-option-clear"))
            compare(root.events, ["dismissed", "cleared"])  // the first picker closed by its caller, then the choice
        }

        function test_when_escape_closes_the_open_submenu_then_the_picker_and_gives_focus_back() {
            openWhenOnRow(1)
            keyClick(Qt.Key_Down)
            compare(host.picker.logic.rows[0].kind, "today")
            keyClick(Qt.Key_Right)
            verify(host.picker.logic.submenuOpen)
            tryVerify(() => part("task-metadata-when-option-this-morning") !== null)
            keyClick(Qt.Key_Escape)
            verify(!host.picker.logic.submenuOpen)
            verify(host.isOpen)
            keyClick(Qt.Key_Escape)
            verify(!host.isOpen)
            compare(root.events, ["dismissed"])
            tryVerify(() => rows.itemAt(1).activeFocus)
        }

        function test_when_the_pointer_opens_the_submenu_and_leaving_for_another_row_closes_it_after_a_moment() {
            openWhenOnRow(0)
            const today = part("task-metadata-when-option-today")
            mouseMove(today, 20, 10)
            verify(host.picker.logic.submenuOpen)
            mouseMove(part("task-metadata-when-option-someday"), 20, 10)
            verify(host.picker.logic.submenuOpen)
            tryVerify(() => !host.picker.logic.submenuOpen, 1000)
            compare(host.picker.logic.highlightedIndex, 1)
        }

        function test_when_a_submenu_slot_click_hands_the_slot_over() {
            openWhenOnRow(0)
            const today = part("task-metadata-when-option-today")
            mouseClick(find(today, "picker-row-chevron"))
            verify(host.picker.logic.submenuOpen)
            const evening = part("task-metadata-when-option-this-evening")
            tryVerify(() => evening.visible)
            mouseClick(evening)
            compare(root.events, ['when {"date":"2026-03-09","kind":"date","slot":"evening"}'])
        }

        function test_when_calendar_picks_a_whole_day_and_refuses_past_days() {
            openWhenOnRow(0, { kind: "date", date: "2026-03-20", slot: "day" })
            verify(host.picker.logic.calendarExpanded)
            const past = part("picker-calendar-day-2026-03-05")
            mouseClick(past)
            compare(root.events, [])
            mouseClick(part("picker-calendar-day-2026-03-24"))
            compare(root.events, ['when {"date":"2026-03-24","kind":"date","slot":"day"}'])
        }

        function test_host_places_below_the_anchor_and_flips_above_only_when_it_fits() {
            const picker = openWhenOnRow(0)
            const surface = part("task-metadata-picker-surface")
            const row = rows.itemAt(0)
            const rowBox = row.mapToItem(null, 0, 0, row.width, row.height)
            tryCompare(surface, "y", rowBox.y + rowBox.height + 10)
            compare(surface.x + surface.width, rowBox.x + rowBox.width)  // end-aligned
            bottomRow.forceActiveFocus()
            host.openDeadline(bottomRow, "", d => root.note("deadline " + d))
            tryVerify(() => surface.height > 300)
            tryCompare(surface, "y", 740 - surface.height - 10)  // flipped above
            host.close()
            host.openDeadlineAt(1150, 790, "", d => root.note("deadline " + d))
            tryVerify(() => surface.height > 300)
            compare(surface.x, 1200 - surface.width)  // clamped, never flipped
            compare(surface.y, 800 - surface.height)
        }

        Component { id: deadlineComponentForTest; DeadlinePicker { today: fixtureToday } }

        function test_host_a_second_picker_replaces_the_first_without_its_dismissal() {
            openWhenOnRow(2)
            host.openDeadline(rows.itemAt(2), "", d => root.note("deadline " + d), () => {},
                              { onDismissed: () => root.note("deadline dismissed") })
            verify(host.isOpen)
            compare(root.events, [])
            keyClick(Qt.Key_Escape)
            compare(root.events, ["deadline dismissed"])
            tryVerify(() => rows.itemAt(2).activeFocus)
        }

        function test_host_an_outside_press_restores_focus_only_under_restore() {
            openWhenOnRow(0)
            mouseClick(root, 100, 700)
            verify(!host.isOpen)
            tryVerify(() => rows.itemAt(0).activeFocus)
            compare(root.events, ["dismissed"])

            rows.itemAt(3).forceActiveFocus()
            host.openAt(400, 300, deadlineComponentForTest, {}, () => root.note("at dismissed"))
            tryVerify(() => part("task-metadata-picker-search").activeFocus)
            mouseClick(root, 100, 700)
            verify(!host.isOpen)
            wait(50)
            verify(!rows.itemAt(3).activeFocus)
        }

        function test_deadline_wed_lists_wednesdays_down_wraps_and_keypad_enter_does_nothing() {
            rows.itemAt(0).forceActiveFocus()
            host.openDeadline(rows.itemAt(0), "", d => root.note("deadline " + d), () => root.note("cleared"))
            tryVerify(() => part("task-metadata-picker-search").activeFocus)
            for (const key of "wed") keyClick(key)
            const shown = host.picker.logic.rows
            compare(shown.map(r => r.date), ["2026-03-11", "2026-03-18", "2026-03-25"])
            for (let i = 0; i < shown.length; ++i) keyClick(Qt.Key_Down)
            compare(host.picker.logic.highlightedIndex, 0)
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            compare(root.events, [])
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(root.events, ["deadline 2026-03-18"])
        }

        function test_tags_a_blank_query_is_no_query_and_two_quick_enters_make_one_tag() {
            rows.itemAt(0).forceActiveFocus()
            host.openTags(rows.itemAt(0), { directNames: ["errands"], partialNames: ["Home"] },
                          (id, name) => root.note("tag " + name), () => root.note("clear"))
            tryVerify(() => host.picker && host.picker.logic.rows.length === 4)
            const rowsShown = host.picker.logic.rows
            compare(labels(rowsShown), ["Errands", "Home", "Homework", "Work"])
            compare(rowsShown.map(r => r.mark), ["applied", "partial", "none", "none"])
            keyClick(Qt.Key_Space); keyClick(Qt.Key_Space)
            compare(host.picker.logic.rows.length, 4)
            keyClick(Qt.Key_Backspace); keyClick(Qt.Key_Backspace)
            for (const key of "Garden") keyClick(key)
            compare(labels(host.picker.logic.rows), ["New tag \u201CGarden\u201D"])
            keyClick(Qt.Key_Return); keyClick(Qt.Key_Return)
            // One tag is written; a second Enter that comes after the write
            // landed chooses that tag like any other.
            tryVerify(() => labels(host.picker.logic.rows).indexOf("Garden") >= 0)
            compare(labels(host.picker.logic.rows).filter(l => l === "Garden" || l.startsWith("New tag")), ["Garden"])
            compare(root.events[0], "tag Garden")
            verify(host.isOpen)
        }

        function test_move_lists_the_catalog_marks_the_home_and_filters() {
            rows.itemAt(0).forceActiveFocus()
            host.openMove(rows.itemAt(0), { kind: "inbox" }, d => root.note("move " + d.kind))
            tryVerify(() => host.picker && host.picker.logic.rows.length > 0)
            tryVerify(() => part("task-move-picker-search").activeFocus)
            const shown = host.picker.logic.rows
            compare(labels(shown).slice(0, 3), ["Inbox", "None", "Personal"])
            verify(shown[0].current)
            verify(labels(shown).indexOf("Packing") > 0)
            for (const key of "PACK") keyClick(key)
            compare(labels(host.picker.logic.rows), ["Packing"])
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(root.events.length, 1)
            verify(root.events[0] === "move project")  // a section of its project
            root.events = []
            part("task-move-picker-search").input.forceActiveFocus()
            for (const key of "zzz") keyClick(key)
            compare(part("task-move-picker-message").text, 'No destinations match "packzzz".')
            for (let i = 0; i < 7; ++i) keyClick(Qt.Key_Backspace)
            waitForRendering(root)
            mouseClick(part("task-move-picker-option:none"))
            compare(root.events, ["move none"])
        }

        function test_repeat_custom_editor_escape_goes_back_then_closes_and_hands_nothing() {
            rows.itemAt(0).forceActiveFocus()
            host.openRepeat(rows.itemAt(0), null, { kind: "date", date: "2026-03-11", slot: "day" },
                            (choice, summary) => root.note("repeat " + summary))
            tryVerify(() => part("repeat-picker-search") && part("repeat-picker-search").activeFocus)
            for (const key of "cust") keyClick(key)
            compare(labels(host.picker.logic.rows), ["Custom\u2026"])
            keyClick(Qt.Key_Return)
            compare(host.picker.logic.view, "custom")
            compare(host.picker.logic.weekdays, [3])
            mouseClick(part("task-metadata-repeat-weekday-3"))
            compare(host.picker.logic.weekdays, [3])  // the only weekday stays
            mouseClick(part("task-metadata-repeat-weekday-5"))
            compare(host.picker.logic.weekdays, [3, 5])
            compare(host.picker.logic.previewLabel, "Next four")
            keyClick(Qt.Key_Escape)
            compare(host.picker.logic.view, "presets")
            compare(host.picker.logic.query, "")
            verify(host.isOpen)
            // Going in again starts from the stored rule (none), not the abandoned edit.
            host.picker.logic.activateRow(host.picker.logic.rows.length - 1)
            compare(host.picker.logic.weekdays, [3])
            keyClick(Qt.Key_Escape)
            tryVerify(() => part("repeat-picker-search").activeFocus)
            keyClick(Qt.Key_Escape)
            verify(!host.isOpen)
            compare(root.events, [])
        }

        function test_repeat_custom_interval_cleared_disables_save_and_save_hands_the_rule() {
            rows.itemAt(0).forceActiveFocus()
            host.openRepeat(rows.itemAt(0), null, {}, (choice, summary) => root.note("repeat " + summary))
            tryVerify(() => host.picker !== null)
            host.picker.logic.activateRow(host.picker.logic.rows.length - 1)
            tryVerify(() => part("task-metadata-repeat-interval-input").activeFocus)
            keyClick(Qt.Key_Backspace)
            verify(!host.picker.logic.canSave)
            keyClick(Qt.Key_2)
            compare(host.picker.logic.frequencyLabel, "weeks")
            verify(host.picker.logic.canSave)
            mouseClick(part("task-metadata-repeat-save"))
            verify(!host.isOpen)  // the Repeat picker closes itself first
            compare(root.events.length, 1)
            verify(root.events[0].startsWith("repeat Every 2 weeks"))
        }

        function test_repeat_a_yearly_line_on_31_february_gives_no_plan_and_lines_are_edited_by_their_tokens() {
            rows.itemAt(0).forceActiveFocus()
            host.openRepeat(rows.itemAt(0), null, { kind: "date", date: "2026-03-11", slot: "day" }, () => root.note("chosen"))
            tryVerify(() => host.picker !== null)
            const logic = host.picker.logic
            logic.activateRow(logic.rows.length - 1)
            mouseClick(part("task-metadata-repeat-frequency"))
            mouseClick(part("task-metadata-repeat-frequency-option-yearly"))
            compare(logic.frequency, "yearly")
            compare(logic.lines[0].monthLabel, "in March")
            logic.setLine(0, 31, 0, 2)
            verify(!logic.canSave)
            compare(logic.previewLabel, "No dates left")
            mouseClick(part("task-metadata-repeat-save"))
            compare(root.events, [])
            waitForRendering(root)  // the rows of the yearly editor are laid out
            mouseClick(part("task-metadata-repeat-add-line"))
            compare(logic.lines.length, 2)
            waitForRendering(root)
            mouseClick(part("task-metadata-repeat-line-1-remove"))
            compare(logic.lines.length, 1)
            waitForRendering(root)
            mouseClick(part("task-metadata-repeat-line-0-month"))
            mouseClick(part("task-metadata-repeat-month-option-3"))
            verify(logic.canSave)
            mouseClick(part("task-metadata-repeat-ends"))
            waitForRendering(root)
            mouseClick(part("task-metadata-repeat-ends-afterCount"))
            waitForRendering(root)
            compare(logic.ends, "afterCount")
            mouseClick(part("task-metadata-repeat-save"))
            compare(root.events, ["chosen"])
        }

        function test_info_sheet_shows_the_task_and_copies_its_details() {
            const route = host.openTaskInfo(fixtureTaskId)
            tryVerify(() => part("task-info-title") && part("task-info-title").text === "Book the van")
            const copy = part("task-info-copy-details-button")
            mouseClick(copy)
            compare(copy.Accessible.name, "Copied Details")
            tryCompare(copy.Accessible, "name", "Copy Task Details", 3000)
            mouseClick(part("task-info-close-button"))
            tryVerify(() => part("task-info-title") === null)
        }

        function test_tag_letters_toggle_filter_and_open_the_picker() {
            const keys = Qt.createQmlObject('import Velmo.Features.Pickers; TagShortcutKeys {}', root)
            const seen = []
            keys.toggleTag.connect((id, name) => seen.push("toggle " + name))
            keys.filterByTag.connect((id, name) => seen.push("filter " + name))
            keys.openTagsPicker.connect(() => seen.push("picker"))
            tryVerify(() => keys.handleKey(Qt.Key_E, Qt.ControlModifier))  // once the tags arrived
            seen.splice(0)
            verify(keys.handleKey(Qt.Key_E, Qt.ControlModifier))
            verify(!keys.handleKey(Qt.Key_E, Qt.ControlModifier | Qt.AltModifier))  // this list cannot filter
            verify(!keys.handleKey(Qt.Key_C, Qt.ControlModifier))  // copy stays copy
            keys.canFilter = true
            verify(keys.handleKey(Qt.Key_C, Qt.ControlModifier | Qt.AltModifier))
            verify(keys.handleKey(Qt.Key_T, Qt.ControlModifier | Qt.ShiftModifier))
            verify(!keys.handleKey(Qt.Key_E, Qt.ControlModifier | Qt.ShiftModifier))
            compare(seen, ["toggle Errands", "filter Work", "picker"])
            keys.readOnly = true
            verify(!keys.handleKey(Qt.Key_E, Qt.ControlModifier))
            verify(!keys.handleKey(Qt.Key_T, Qt.ControlModifier | Qt.ShiftModifier))
            keys.destroy()
        }

        function test_zz_screenshots() {
            openWhenOnRow(0, { kind: "date", date: "2026-03-09", slot: "evening" })
            for (const key of "tomorrow") keyClick(key)
            waitForRendering(root)
            wait(50)
            let image = grabImage(root)
            image.save(screenshotDir + "/pickers.png")
            host.close()

            rows.itemAt(1).forceActiveFocus()
            host.openRepeat(rows.itemAt(1), null, { kind: "date", date: "2026-03-11", slot: "day" }, () => {})
            tryVerify(() => host.picker !== null)
            host.picker.logic.activateRow(host.picker.logic.rows.length - 1)
            mouseClick(part("task-metadata-repeat-weekday-5"))
            waitForRendering(root)
            wait(50)
            image = grabImage(root)
            image.save(screenshotDir + "/pickers_repeat.png")
            host.close()

            shoot("pickers_deadline", () => host.openDeadline(rows.itemAt(2), "2026-03-20", () => {}))
            shoot("pickers_tags", () => host.openTags(rows.itemAt(0), { directNames: ["Errands"], partialNames: ["Home"] },
                                                      () => {}),
                  () => host.picker.logic.rows.length >= 4)
            shoot("pickers_move", () => host.openMove(rows.itemAt(0), { kind: "project", projectId: "" }, () => {}),
                  () => host.picker.logic.rows.length > 3)
            rows.itemAt(0).forceActiveFocus()
            host.openTaskInfo(fixtureTaskId)
            tryVerify(() => part("task-info-title") && part("task-info-title").text === "Book the van")
            wait(300)  // the panel's entrance
            waitForRendering(root)
            grabImage(root).save(screenshotDir + "/pickers_info.png")
            mouseClick(part("task-info-close-button"))
        }

        function shoot(name, open, ready) {
            rows.itemAt(0).forceActiveFocus()
            open()
            tryVerify(() => host.picker !== null && (!ready || ready()))
            waitForRendering(root)
            wait(50)
            grabImage(root).save(screenshotDir + "/" + name + ".png")
            host.close()
        }
    }
}
