import QtQuick
import Velmo.Ui
import Velmo.Features.Pickers

// The Tags picker: the stored tags matching the search, applied ones checked
// and tags only some selected tasks carry marked partial, "New tag “…”"
// when no tag has the typed name, and Clear. Each toggle is reported
// (`tagChosen`) and the picker stays open; only "New tag" writes, once.
Column {
    id: picker
    property alias directNames: pickerModel.directNames
    property alias inheritedNames: pickerModel.inheritedNames
    property alias partialNames: pickerModel.partialNames
    property alias showClear: pickerModel.showClear
    property alias allowRemovingDirect: pickerModel.allowRemovingDirect
    readonly property alias logic: pickerModel
    signal tagChosen(string id, string name)
    signal clearChosen()

    property real preferredWidth: 260
    spacing: 4

    function takeFocus() { search.input.forceActiveFocus() }

    TagsPickerModel {
        id: pickerModel
        onTagChosen: (id, name) => picker.tagChosen(id, name)
        onClearChosen: picker.clearChosen()
    }

    PickerSearchField {
        id: search
        objectName: "task-tags-picker-search"
        width: picker.width
        hint: "Tags"
        onTextChanged: pickerModel.query = text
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
        visible: pickerModel.rows.length === 0
        width: picker.width
        topPadding: 6; bottomPadding: 6; leftPadding: 8
        text: "No tags yet."
        textStyle: Theme.text.smallText
        color: Theme.colors.textSecondary
    }

    // Only the rows in view are built: a user may have a thousand tags.
    ListView {
        id: list
        objectName: "task-tags-picker-list"
        width: picker.width
        height: Math.min(contentHeight, 32 * 10)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: pickerModel.rows
        currentIndex: pickerModel.highlightedIndex
        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
        delegate: PickerRow {
            required property var modelData
            required property int index
            objectName: "task-tags-picker-option-" + (modelData.kind === "tag" ? modelData.name : modelData.kind)
            width: list.width
            icon: modelData.kind === "create" ? "plus" : modelData.kind === "clear" ? "x" : "tag"
            label: modelData.label
            detail: modelData.inherited === true ? "inherited" : ""
            selected: modelData.mark === "applied"
            mark: modelData.mark
            highlighted: index === pickerModel.highlightedIndex
            onHovered: pickerModel.hover(index)
            onClicked: pickerModel.activateRow(index)
        }
    }
}
