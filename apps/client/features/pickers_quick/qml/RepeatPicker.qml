import QtQuick
import Velmo.Ui
import Velmo.Features.Pickers

// The Repeat picker: the presets for the task's day, filtered by the search,
// "After I complete it…" and "Custom…", which open the editors. Escape in an
// editor returns to the empty presets and hands nothing over; the picker's
// host closes on the next Escape. A choice leaves through
// `chosen(choice, summary)`.
Column {
    id: picker
    property alias current: pickerModel.current
    property alias when: pickerModel.when
    property alias today: pickerModel.today
    readonly property alias logic: pickerModel
    signal chosen(var choice, string summary)

    property real preferredWidth: 300
    spacing: 4

    function takeFocus() {
        if (pickerModel.view === "presets") search.input.forceActiveFocus()
        else intervalToken.input.forceActiveFocus()
    }

    readonly property var ordinalItems: {
        const items = [{ label: "last", value: -1 }]
        for (let n = 1; n <= 31; ++n) {
            const tens = n % 100
            const suffix = tens >= 11 && tens <= 13 ? "th" : ["th", "st", "nd", "rd"][n % 10] || "th"
            items.push({ label: n + suffix, value: n })
        }
        return items
    }
    readonly property var targetItems: [{ label: "day", value: 0 }].concat(
        ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"].map((name, i) => ({ label: name, value: i + 1 })))
    readonly property var monthItems: ["January", "February", "March", "April", "May", "June", "July", "August",
                                       "September", "October", "November", "December"].map((name, i) => ({ label: "in " + name, value: i + 1 }))

    RepeatPickerModel {
        id: pickerModel
        onChosen: (choice, summary) => picker.chosen(choice, summary)
        onViewChanged: Qt.callLater(picker.takeFocus)
    }

    // Escape inside an editor goes back to the presets.
    Keys.onEscapePressed: event => { event.accepted = pickerModel.back() }

    // ---- Presets ----
    PickerSearchField {
        id: search
        objectName: "repeat-picker-search"
        visible: pickerModel.view === "presets"
        width: picker.width
        hint: "repeat"
        onTextChanged: pickerModel.query = text
        onVisibleChanged: if (visible) text = ""
        onKeyPressed: event => {
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                pickerModel.moveHighlight(event.key === Qt.Key_Down ? 1 : -1)
                event.accepted = true
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                pickerModel.activateHighlighted()
                event.accepted = true
            }
        }
    }
    AppText {
        visible: pickerModel.view === "presets" && pickerModel.rows.length === 0
        width: picker.width
        topPadding: 6; bottomPadding: 6; leftPadding: 8
        text: "No options match your filter."
        textStyle: Theme.text.smallText
        color: Theme.colors.textSecondary
    }
    Repeater {
        model: pickerModel.view === "presets" ? pickerModel.rows : []
        delegate: Column {
            required property var modelData
            required property int index
            width: picker.width
            Rectangle {
                visible: modelData.dividerBefore
                width: parent.width; height: visible ? 9 : 0; color: "transparent"
                Rectangle { anchors.centerIn: parent; width: parent.width - 16; height: 1; color: Theme.colors.borderSubtle }
            }
            PickerRow {
                objectName: "task-metadata-repeat-option-" + index
                width: parent.width
                icon: index === 0 ? "circle-off" : "repeat"
                label: modelData.label
                detail: modelData.detail
                selected: modelData.current
                highlighted: index === pickerModel.highlightedIndex
                onHovered: pickerModel.hover(index)
                onClicked: pickerModel.activateRow(index)
            }
        }
    }

    // ---- Editors ----
    Item {
        visible: pickerModel.view !== "presets"
        width: picker.width
        height: visible ? 28 : 0
        Item {
            objectName: "task-metadata-repeat-back"
            width: 28; height: 28
            VectorIcon { anchors.centerIn: parent; icon: Icons.glyph("chevron-left"); size: 16; color: Theme.colors.textPrimary }
            MouseArea { anchors.fill: parent; onClicked: pickerModel.back() }
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
        }
        AppText {
            x: 32
            anchors.verticalCenter: parent.verticalCenter
            text: "Repeat"
            textStyle: Theme.text.bodyTextStrong
            color: Theme.colors.textPrimary
        }
    }
    Flow {
        objectName: pickerModel.view === "custom" ? "task-metadata-repeat-custom-view" : "task-metadata-repeat-after-view"
        visible: pickerModel.view !== "presets"
        width: picker.width
        spacing: 6
        z: 2
        AppText {
            height: 28; verticalAlignment: Text.AlignVCenter
            text: pickerModel.view === "custom" ? "Every" : "Again"
            textStyle: Theme.text.bodyText; color: Theme.colors.textPrimary
        }
        RepeatNumberToken {
            id: intervalToken
            objectName: "task-metadata-repeat-interval"
            label: "Repeat interval"
            text: pickerModel.intervalText
            valid: text.length > 0 && Number(text) >= 1
            onEdited: text => pickerModel.intervalText = text
            onSubmitted: pickerModel.save()
        }
        RepeatChoiceToken {
            objectName: "task-metadata-repeat-frequency"
            keyPrefix: "task-metadata-repeat-frequency"
            label: pickerModel.frequencyLabel
            items: [{ label: "day", value: "daily" }, { label: "week", value: "weekly" },
                    { label: "month", value: "monthly" }, { label: "year", value: "yearly" }]
            onChosen: value => pickerModel.frequency = value
        }
        AppText {
            height: 28; verticalAlignment: Text.AlignVCenter
            visible: pickerModel.view === "afterCompletion" || pickerModel.frequency === "weekly"
            text: pickerModel.view === "custom" ? "on" : "after I finish it"
            textStyle: Theme.text.bodyText; color: Theme.colors.textPrimary
        }
    }
    Row {
        objectName: "task-metadata-repeat-weekdays"
        visible: pickerModel.view === "custom" && pickerModel.frequency === "weekly"
        spacing: 4
        Repeater {
            model: ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
            delegate: Rectangle {
                required property string modelData
                required property int index
                readonly property bool chosen: pickerModel.weekdays.indexOf(index + 1) >= 0
                objectName: "task-metadata-repeat-weekday-" + (index + 1)
                width: 34; height: 28; radius: 6
                color: chosen ? Theme.colors.accentPrimary : Theme.colors.surfaceSunken
                AppText {
                    anchors.centerIn: parent
                    text: modelData.charAt(0)
                    textStyle: Theme.text.smallTextStrong
                    color: parent.chosen ? Theme.colors.textOnAccent : Theme.colors.textPrimary
                }
                MouseArea { anchors.fill: parent; onClicked: pickerModel.toggleWeekday(index + 1) }
                Accessible.role: Accessible.CheckBox
                Accessible.name: modelData
                Accessible.checked: chosen
            }
        }
    }
    // Monthly and yearly: "on the 15th day", "and the last Friday in May".
    Column {
        visible: pickerModel.view === "custom" && (pickerModel.frequency === "monthly" || pickerModel.frequency === "yearly")
        width: picker.width
        spacing: 6
        z: 1
        Repeater {
            id: lineRepeater
            model: parent.visible ? pickerModel.lines : []
            delegate: Flow {
                id: lineRow
                required property var modelData
                required property int index
                width: picker.width
                spacing: 6
                z: lineRepeater.count - index
                AppText {
                    height: 28; verticalAlignment: Text.AlignVCenter
                    text: lineRow.index === 0 ? "on the" : "and the"
                    textStyle: Theme.text.bodyText; color: Theme.colors.textPrimary
                }
                RepeatChoiceToken {
                    objectName: "task-metadata-repeat-line-" + lineRow.index + "-ordinal"
                    keyPrefix: "task-metadata-repeat-ordinal-" + lineRow.index
                    label: lineRow.modelData.ordinalLabel
                    items: picker.ordinalItems
                    onChosen: value => pickerModel.setLine(lineRow.index, value, lineRow.modelData.weekday, lineRow.modelData.month)
                }
                RepeatChoiceToken {
                    objectName: "task-metadata-repeat-line-" + lineRow.index + "-target"
                    keyPrefix: "task-metadata-repeat-target"
                    label: lineRow.modelData.targetLabel
                    items: picker.targetItems
                    onChosen: value => pickerModel.setLine(lineRow.index, lineRow.modelData.ordinal, value, lineRow.modelData.month)
                }
                RepeatChoiceToken {
                    visible: pickerModel.frequency === "yearly"
                    objectName: "task-metadata-repeat-line-" + lineRow.index + "-month"
                    keyPrefix: "task-metadata-repeat-month"
                    label: lineRow.modelData.monthLabel
                    items: picker.monthItems
                    onChosen: value => pickerModel.setLine(lineRow.index, lineRow.modelData.ordinal, lineRow.modelData.weekday, value)
                }
                Item {
                    visible: lineRow.index > 0
                    objectName: "task-metadata-repeat-line-" + lineRow.index + "-remove"
                    width: 28; height: 28
                    VectorIcon { anchors.centerIn: parent; icon: Icons.glyph("x"); size: 14; color: Theme.colors.textSecondary }
                    MouseArea { anchors.fill: parent; onClicked: pickerModel.removeLine(lineRow.index) }
                    Accessible.role: Accessible.Button
                    Accessible.name: "Remove this line"
                }
            }
        }
        PickerTextButton {
            objectName: "task-metadata-repeat-add-line"
            text: "Add another day"
            onClicked: pickerModel.addLine()
        }
    }
    // Ends: folded to "Ends Never" until pressed.
    Column {
        id: endsRow
        property bool unfolded: pickerModel.ends !== "never"
        visible: pickerModel.view === "custom"
        width: picker.width
        spacing: 6
        Row {
            spacing: 6
            AppText {
                height: 28; verticalAlignment: Text.AlignVCenter
                text: "Ends"; textStyle: Theme.text.bodyText; color: Theme.colors.textPrimary
            }
            PickerTextButton {
                visible: !endsRow.unfolded
                objectName: "task-metadata-repeat-ends"
                text: "Never"
                onClicked: endsRow.unfolded = true
            }
            Repeater {
                model: endsRow.unfolded ? [{ label: "Never", value: "never" }, { label: "On a date", value: "onDate" },
                                           { label: "After N times", value: "afterCount" }] : []
                delegate: PickerTextButton {
                    required property var modelData
                    objectName: "task-metadata-repeat-ends-" + modelData.value
                    text: modelData.label
                    filled: pickerModel.ends === modelData.value
                    onClicked: { pickerModel.ends = modelData.value; endsCalendar.visible = modelData.value === "onDate" }
                }
            }
        }
        PickerTextButton {
            visible: pickerModel.ends === "onDate"
            objectName: "task-metadata-repeat-ends-date"
            text: pickerModel.endDateLabel
            onClicked: endsCalendar.visible = !endsCalendar.visible
        }
        PickerCalendar {
            id: endsCalendar
            objectName: "task-metadata-repeat-ends-calendar"
            visible: false
            width: picker.width
            height: visible && pickerModel.ends === "onDate" ? 300 : 0
            selected: pickerModel.endDate
            first: pickerModel.planStart
            today: pickerModel.today
            onPicked: day => { pickerModel.endDate = day; endsCalendar.visible = false }
        }
        Row {
            visible: pickerModel.ends === "afterCount"
            spacing: 6
            RepeatNumberToken {
                objectName: "task-metadata-repeat-ends-count"
                label: "Ends after, times"
                text: pickerModel.endCountText
                valid: text.length > 0 && Number(text) >= 1
                onEdited: text => pickerModel.endCountText = text
            }
            AppText {
                height: 28; verticalAlignment: Text.AlignVCenter
                text: "times"; textStyle: Theme.text.bodyText; color: Theme.colors.textPrimary
            }
        }
    }
    // A deadline some days after each date.
    Row {
        visible: pickerModel.view !== "presets"
        spacing: 6
        PickerTextButton {
            visible: !pickerModel.deadlineEnabled
            objectName: "task-metadata-repeat-deadline"
            text: "Add an offset"
            onClicked: pickerModel.deadlineEnabled = true
        }
        AppText {
            visible: pickerModel.deadlineEnabled
            height: 28; verticalAlignment: Text.AlignVCenter
            text: "Deadline"; textStyle: Theme.text.bodyText; color: Theme.colors.textPrimary
        }
        RepeatNumberToken {
            visible: pickerModel.deadlineEnabled
            objectName: "task-metadata-repeat-deadline-offset"
            label: "Deadline days after When"
            text: pickerModel.deadlineOffsetText
            valid: text.length > 0
            onEdited: text => pickerModel.deadlineOffsetText = text
        }
        AppText {
            visible: pickerModel.deadlineEnabled
            height: 28; verticalAlignment: Text.AlignVCenter
            text: "days after When"; textStyle: Theme.text.bodyText; color: Theme.colors.textPrimary
        }
        Item {
            visible: pickerModel.deadlineEnabled
            objectName: "task-metadata-repeat-deadline-clear"
            width: 28; height: 28
            VectorIcon { anchors.centerIn: parent; icon: Icons.glyph("x"); size: 14; color: Theme.colors.textSecondary }
            MouseArea { anchors.fill: parent; onClicked: pickerModel.deadlineEnabled = false }
            Accessible.role: Accessible.Button
            Accessible.name: "Remove the Deadline offset"
        }
    }
    AppText {
        objectName: "task-metadata-repeat-example"
        visible: pickerModel.example.length > 0
        width: picker.width
        wrapMode: Text.WordWrap
        text: pickerModel.example
        textStyle: Theme.text.smallText
        color: Theme.colors.textSecondary
    }
    Row {
        objectName: "task-metadata-repeat-preview"
        visible: pickerModel.showsPreview
        width: picker.width
        spacing: 10
        AppText {
            objectName: pickerModel.previewDates.length === 0 ? "task-metadata-repeat-preview-empty" : ""
            width: 88
            text: pickerModel.previewLabel
            textStyle: Theme.text.smallText
            color: Theme.colors.textSecondary
        }
        Flow {
            width: parent.width - 98
            spacing: 10
            Repeater {
                model: pickerModel.previewDates
                delegate: AppText {
                    required property string modelData
                    required property int index
                    text: modelData
                    textStyle: Theme.text.smallText
                    color: index === 0 ? Theme.colors.accentPrimary : Theme.colors.textSecondary
                }
            }
        }
    }
    Item {
        visible: pickerModel.view !== "presets"
        width: picker.width
        height: visible ? 36 : 0
        Rectangle { width: parent.width; height: 1; color: Theme.colors.borderSubtle }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Esc to cancel"
            textStyle: Theme.text.smallText
            color: Theme.colors.textSecondary
        }
        Rectangle {
            objectName: "task-metadata-repeat-save"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: saveLabel.implicitWidth + 24; height: 30; radius: 8
            color: pickerModel.canSave ? Theme.colors.accentPrimary : Theme.colors.surfaceSunken
            AppText {
                id: saveLabel
                anchors.centerIn: parent
                text: "Set repeat"
                textStyle: Theme.text.smallTextStrong
                color: pickerModel.canSave ? Theme.colors.textOnAccent : Theme.colors.textDisabled
            }
            MouseArea { anchors.fill: parent; enabled: pickerModel.canSave; onClicked: pickerModel.save() }
            Accessible.role: Accessible.Button
            Accessible.name: "Set repeat"
        }
    }
}
