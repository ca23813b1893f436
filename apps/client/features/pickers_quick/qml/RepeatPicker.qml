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
        else interval.forceActiveFocus()
    }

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
        AppText {
            height: 28; verticalAlignment: Text.AlignVCenter
            text: pickerModel.view === "custom" ? "Every" : "Again"
            textStyle: Theme.text.bodyText; color: Theme.colors.textPrimary
        }
        Rectangle {
            width: 44; height: 28; radius: 6
            color: Theme.colors.surfaceSunken
            border.width: 1
            border.color: interval.activeFocus ? Theme.colors.borderFocus
                        : pickerModel.intervalText.length > 0 && pickerModel.canSave ? Theme.colors.borderDefault
                        : interval.text.length === 0 ? Theme.colors.borderDefault : Theme.colors.danger
            TextInput {
                id: interval
                objectName: "task-metadata-repeat-interval"
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
                text: pickerModel.intervalText
                onTextEdited: pickerModel.intervalText = text
                font: Theme.text.bodyText.font
                color: Theme.colors.textPrimary
                Accessible.name: "Repeat interval"
                Keys.onReturnPressed: pickerModel.save()
            }
        }
        Repeater {
            model: pickerModel.view === "presets" ? [] : ["daily", "weekly", "monthly", "yearly"]
            delegate: Rectangle {
                required property string modelData
                objectName: "task-metadata-repeat-frequency-option-" + modelData
                visible: pickerModel.view === "custom" || modelData !== "weekly" || pickerModel.frequency === "weekly"
                width: unit.implicitWidth + 16; height: 28; radius: 6
                color: pickerModel.frequency === modelData ? Theme.colors.accentSubtle : "transparent"
                border.width: 1
                border.color: pickerModel.frequency === modelData ? Theme.colors.accentPrimary : Theme.colors.borderSubtle
                AppText {
                    id: unit
                    anchors.centerIn: parent
                    text: pickerModel.frequency === modelData ? pickerModel.frequencyLabel
                        : ({ daily: "day", weekly: "week", monthly: "month", yearly: "year" })[modelData]
                    textStyle: Theme.text.smallText
                    color: Theme.colors.textPrimary
                }
                MouseArea { anchors.fill: parent; onClicked: pickerModel.frequency = modelData }
            }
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
