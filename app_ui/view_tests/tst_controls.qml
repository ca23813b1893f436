import QtQuick
import QtTest
import Velmo.Ui

Item {
    id: root
    width: 700
    height: 500

    property var log: []

    EditableTextField {
        id: field
        x: 10; y: 10; width: 200; height: 24
        initialText: "Groceries"
        onCommitted: (text, reason) => root.log.push(reason + ":" + text)
        onCancelled: root.log.push("cancel")
    }
    EditableTextController { id: sharedController; text: "Inbox" }
    EditableTextField {
        id: controlledField
        x: 10; y: 36; width: 200; height: 20
        controller: sharedController
        initialText: "ignored"
        selectAllOnFocus: false
        onCommitted: (text, reason) => root.log.push(reason + ":" + text)
    }
    Rectangle { id: elsewhere; x: 10; y: 60; width: 50; height: 20; activeFocusOnTab: true }

    InlineEditableText {
        id: inline
        x: 10; y: 100; width: 200; height: 24
        text: "Plans"
        emptyFallback: "New Section"
        placeholder: "New Section"
        onSubmitted: name => root.log.push("submit:" + name)
    }

    AppSelect {
        id: select
        x: 300; y: 10
        label: "Group by"
        value: "date"
        options: [ { value: "none", label: "None" }, { value: "date", label: "Date" }, { value: "area", label: "Area" } ]
        onChanged: value => select.value = value
    }

    AppContextMenu {
        id: context
        x: 300; y: 100; width: 200; height: 40
        entries: [
            { key: "ctx-delete", label: "Delete", destructive: true, onPressed: () => root.log.push("deleted:" + context.menu.isOpen) },
            { key: "ctx-off", label: "Off", enabled: false, destructive: true }
        ]
        Rectangle { anchors.fill: parent; color: "lightgray" }
    }

    AppSegmentedControl {
        id: segmented
        x: 300; y: 200
        id_: "mode"
        values: ["list", "board", "calendar"]
        labels: ["List", "Board", "Calendar"]
        selected: "list"
        onChanged: value => segmented.selected = value
    }

    HighlightedText {
        id: noteMatch
        x: 10; y: 300; width: 260
        prefix: "Notes · "
        prefixStyle: Theme.text.smallTextStrong
        prefixColor: Theme.colors.textTertiary
        sourceText: "Call the café"
        query: "cafe"
        textStyle: Theme.text.bodyText
    }

    AppSwitch {
        id: toggle
        x: 300; y: 260
        label: "Show logbook"
        onToggled: value => { root.log.push("switch:" + value); toggle.value = value }
    }
    AppSwitch { id: lockedToggle; x: 360; y: 260; value: true; toggleable: false; label: "Locked" }

    TestCase {
        name: "Controls"
        when: windowShown

        function findChild(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findChild(item.children[i], name)
                if (found) return found
            }
            return null
        }
        function init() { root.log = [] }

        function test_escapeRestoresTheTextFromFocus() {
            field.input.forceActiveFocus()
            field.input.text = "Groceries!"
            elsewhere.forceActiveFocus()                 // blur commits once
            compare(root.log, ["blur:Groceries!"])
            field.input.forceActiveFocus()
            keyClick(Qt.Key_X)
            keyClick(Qt.Key_Escape)
            compare(field.text, "Groceries!")           // from when it took the focus
            compare(root.log, ["blur:Groceries!", "cancel"])
            field.input.forceActiveFocus()
            keyClick(Qt.Key_End); keyClick(Qt.Key_S)
            keyClick(Qt.Key_Return)
            compare(root.log, ["blur:Groceries!", "cancel", "enter:Groceries!s"])
            verify(!field.input.activeFocus)
        }

        function test_fieldEditsTheOwnersController() {
            compare(controlledField.text, "Inbox")           // the controller wins over initialText
            sharedController.text = "Someday"                // the owner sets the text
            compare(controlledField.input.text, "Someday")
            controlledField.input.forceActiveFocus()
            sharedController.select(0, 4)                    // ... and the selection
            compare(controlledField.input.selectedText, "Some")
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_S)
            compare(sharedController.text, "Somedays")       // typing reaches the owner
            compare(sharedController.selectionStart, 8)
            compare(sharedController.selectionEnd, 8)
            keyClick(Qt.Key_Escape)                          // restored through the controller
            compare(sharedController.text, "Someday")
            compare(sharedController.selectionStart, 7)
            compare(root.log, [])
            controlledField.input.forceActiveFocus()
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Delete)
            keyClick(Qt.Key_Return)
            compare(root.log, ["enter:omeday"])
            compare(sharedController.text, "omeday")
            controlledField.initialText = "still ignored"
            compare(sharedController.text, "omeday")
        }

        function test_controllerKeepsItsSelectionInsideTheText() {
            const c = Qt.createQmlObject("import Velmo.Ui; EditableTextController {}", root)
            c.text = "abcdef"
            c.select(4, 2)                                   // given backwards
            compare([c.selectionStart, c.selectionEnd], [2, 4])
            c.select(-3, 99)
            compare([c.selectionStart, c.selectionEnd], [0, 6])
            c.text = "ab"                                    // no longer fits: caret at the end
            compare([c.selectionStart, c.selectionEnd], [2, 2])
            c.select(0, 1)
            c.text = "abc"                                   // still fits: kept
            compare([c.selectionStart, c.selectionEnd], [0, 1])
            c.destroy()
        }

        function test_inlineLabelIsSelectableWithTheMouse() {
            const label = findChild(inline, "inline-editable-label")
            verify(label.visible)
            mouseDrag(label, 1, 10, 30, 0)
            verify(label.selectedText.length > 0)
            compare(label.text.indexOf(label.selectedText), 0)
            verify(!inline.editing)                           // a drag is no double click
            mouseClick(elsewhere)
        }

        function test_inlineEditSubmitsTheFallbackForEmpty() {
            mouseDoubleClickSequence(inline, 20, 12)
            verify(inline.editing)
            tryVerify(() => inline.Window.activeFocusItem && inline.Window.activeFocusItem.objectName === "inline-editable-text")
            keyClick(Qt.Key_Delete)                       // all was selected
            keyClick(Qt.Key_Return)
            compare(root.log, ["submit:New Section"])
            verify(!inline.editing)
            mouseDoubleClickSequence(inline, 20, 12)
            tryVerify(() => inline.Window.activeFocusItem && inline.Window.activeFocusItem.objectName === "inline-editable-text")
            keyClick(Qt.Key_Escape)
            compare(root.log, ["submit:New Section"])    // Escape submits nothing
            verify(!inline.editing)
        }

        function test_highlightPrefixHasItsOwnStyle() {
            const prefix = noteMatch.prefixItem
            compare(prefix.font.weight, Theme.text.smallTextStrong.font.weight)
            compare(prefix.font.pixelSize, Theme.text.smallTextStrong.font.pixelSize)
            compare(prefix.color, Theme.colors.textTertiary)
            compare(noteMatch.font.pixelSize, Theme.text.bodyText.font.pixelSize)
            // The text follows the prefix on one baseline; the prefix holds no match.
            compare(noteMatch.leftPadding, prefix.width)
            fuzzyCompare(prefix.y + prefix.baselineOffset, noteMatch.baselineOffset, 0.5)
            verify(noteMatch.text.indexOf("Notes") < 0)
            verify(noteMatch.text.indexOf("background-color") >= 0)
            // Without its own style the prefix takes the text's.
            noteMatch.prefixStyle = Qt.binding(() => noteMatch.textStyle)
            compare(prefix.font.pixelSize, Theme.text.bodyText.font.pixelSize)
            noteMatch.prefixStyle = Theme.text.smallTextStrong
            // A line narrower than the prefix cuts the prefix.
            noteMatch.width = 20
            compare(prefix.width, 20)
            verify(prefix.truncated)
            noteMatch.width = 260
        }

        function test_switchTogglesByClickDragAndKeys() {
            compare([toggle.width, toggle.height], [32, 20])
            compare(toggle.track.scale, 0.55)
            compare(toggle.track.color, Theme.colors.borderDefault)
            mouseClick(toggle)
            compare(root.log, ["switch:true"])
            compare(toggle.track.color, Theme.colors.accentPrimary)
            verify(toggle.activeFocus)
            // Dragging the thumb back past the middle turns it off; a short
            // way back leaves it on.
            const travel = (toggle.metrics.trackWidth - toggle.metrics.trackHeight) * toggle.metrics.scale
            mouseDrag(toggle, 26, 10, -travel * 0.3, 0)
            compare(root.log, ["switch:true"])
            verify(toggle.value)
            mousePress(toggle, 26, 10)
            mouseMove(toggle, 26 - travel * 0.7, 10)
            verify(toggle.thumbPosition < 0.5)              // the thumb follows the pointer
            mouseRelease(toggle, 26 - travel * 0.7, 10)
            compare(root.log, ["switch:true", "switch:false"])
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(root.log, ["switch:true", "switch:false", "switch:true", "switch:false"])
            compare(toggle.Accessible.name, "Show logbook")
            // Without a handler for changes the switch is disabled.
            verify(!lockedToggle.enabled)
            mouseClick(lockedToggle)
            verify(lockedToggle.value)
            verify(!lockedToggle.activeFocus)
        }

        function test_selectOpensOnlyWithAltDown() {
            select.forceActiveFocus()
            keyClick(Qt.Key_Down)
            verify(!select.menu.isOpen)
            keyClick(Qt.Key_Down, Qt.AltModifier)
            verify(select.menu.isOpen)
            compare(select.width, 104)
            const date = findChild(select.menu.panel, "app-select-option-Date")
            verify(date.activeFocus)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(select.value, "area")
            tryVerify(() => !select.menu.overlayLayer.visible)
            verify(select.activeFocus)                   // keyboard pick keeps the focus
            keyClick(Qt.Key_Space)
            verify(select.menu.isOpen)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !select.menu.overlayLayer.visible)
        }

        function test_contextMenuRunsTheActionAfterClosing() {
            mouseClick(context, 20, 20, Qt.RightButton)
            verify(context.menu.isOpen)
            const off = findChild(context.menu.panel, "ctx-off")
            compare(off.foreground, Theme.colors.menuLightTextDisabled)
            const del = findChild(context.menu.panel, "ctx-delete")
            compare(del.foreground, Theme.colors.danger)
            verify(del.width >= 164)
            mouseClick(del)
            compare(root.log, ["deleted:false"])
            tryVerify(() => !context.menu.overlayLayer.visible)
        }

        function test_segmentKeysStopAtTheEnds() {
            const list = findChild(segmented, "mode-tab-list")
            list.forceActiveFocus()
            keyClick(Qt.Key_Left)
            compare(segmented.selected, "list")
            keyClick(Qt.Key_Right)
            compare(segmented.selected, "board")
            verify(findChild(segmented, "mode-tab-board").activeFocus)
            keyClick(Qt.Key_Right); keyClick(Qt.Key_Right)
            compare(segmented.selected, "calendar")
            const pill = findChild(segmented, "mode-selected-indicator")
            tryCompare(pill, "x", 3 + (segmented.width - 6) - pill.width)
        }
    }
}
