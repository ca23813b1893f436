import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo.Ui

// Picks a catalog icon and, optionally, an icon colour: a search field with a
// colour toggle, a row of swatches under it and a grid of icons moved through
// with the arrow keys. It only reports choices.
FocusScope {
    id: picker
    property string selectedKey: ""
    property string selectedSwatch: ""   // "" is Default
    signal iconSelected(string key)
    signal swatchSelected(string swatch)

    readonly property var swatches: ["gray", "brown", "orange", "yellow", "olive", "green", "teal", "blue", "purple", "pink", "red"]
    readonly property color tint: selectedSwatch.length > 0 ? Icons.swatchColor(selectedSwatch, Theme.dark) : Theme.colors.menuLightTextSecondary
    property var results: Icons.search("")
    property int highlighted: -1
    property bool swatchRowOpen: false
    readonly property alias grid: grid
    readonly property alias searchField: search

    width: 272
    implicitHeight: column.implicitHeight
    focus: true

    function runSearch(text) {
        results = Icons.search(text)
        highlighted = text.trim().length > 0 && results.length > 0 ? 0 : -1
        grid.contentY = 0
    }
    function reveal(position) {
        const top = Math.floor(position / 8) * 34
        const target = KitRules.revealRowOffset(top, top + 34, grid.contentY, grid.height)
        if (target >= 0) grid.contentY = target
    }

    Column {
        id: column
        width: parent.width
        Row {
            width: parent.width
            spacing: 4
            Rectangle {
                width: parent.width - 4 - 30
                height: 30
                radius: 6
                color: Theme.colors.menuLightSunken
                VectorIcon { x: 8; anchors.verticalCenter: parent.verticalCenter; icon: Icons.glyph("search"); size: 14; color: Theme.colors.menuLightTextTertiary }
                TextInput {
                    id: search
                    objectName: "icon-picker-search"
                    x: 8 + 14 + 6
                    width: parent.width - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    focus: true
                    font: Theme.text.smallText.font
                    color: Theme.colors.menuLightTextPrimary
                    clip: true
                    cursorDelegate: Rectangle { width: 2; color: Theme.colors.accentPrimary; visible: search.cursorVisible }
                    onTextChanged: picker.runSearch(text)
                    onAccepted: if (picker.highlighted >= 0 && picker.highlighted < picker.results.length)
                                    picker.iconSelected(picker.results[picker.highlighted])
                    Keys.onPressed: event => {
                        const selectedPosition = picker.results.indexOf(picker.selectedKey)
                        const next = KitRules.iconGridArrow(event.key, picker.results.length, picker.highlighted, selectedPosition)
                        if (next < 0) return
                        picker.highlighted = next
                        picker.reveal(next)
                        event.accepted = true
                    }
                    AppText {
                        visible: search.text.length === 0
                        text: "Search icons"
                        textStyle: Theme.text.smallText
                        color: Theme.colors.menuLightTextTertiary
                    }
                }
            }
            PickerTarget {
                objectName: "icon-picker-color-toggle"
                size: 30
                label: "Icon color"
                selected: picker.swatchRowOpen
                onClicked: picker.swatchRowOpen = !picker.swatchRowOpen
                Rectangle { anchors.centerIn: parent; width: 16; height: 16; radius: 8; color: picker.tint }
            }
        }
        Item {
            width: parent.width
            clip: true
            height: picker.swatchRowOpen ? 6 + 22 : 0
            Behavior on height { enabled: !KitRules.reducedMotion; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
            Row {
                y: 6
                spacing: (parent.width - 12 * 22) / 11
                Repeater {
                    model: [""].concat(picker.swatches)
                    PickerTarget {
                        required property string modelData
                        objectName: "icon-picker-swatch-" + (modelData.length > 0 ? modelData : "default")
                        size: 22
                        label: modelData.length > 0 ? modelData.charAt(0).toUpperCase() + modelData.slice(1) : "Default"
                        onClicked: picker.swatchSelected(modelData)
                        Rectangle {
                            anchors.centerIn: parent
                            width: 14; height: 14; radius: 7
                            color: modelData.length > 0 ? Icons.swatchColor(modelData, Theme.dark) : Theme.colors.menuLightTextSecondary
                            Rectangle {
                                visible: picker.selectedSwatch === modelData
                                anchors.centerIn: parent
                                width: 14 + 4 + 3; height: width; radius: width / 2
                                color: "transparent"
                                border.width: 1.5
                                border.color: Theme.colors.menuLightTextPrimary
                            }
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 6 }
        Item {
            width: parent.width
            height: 204
            AppText {
                anchors.centerIn: parent
                visible: picker.results.length === 0
                text: "No icons"
                textStyle: Theme.text.smallText
                color: Theme.colors.menuLightTextTertiary
            }
            GridView {
                id: grid
                objectName: "icon-picker-grid"
                anchors.fill: parent
                visible: picker.results.length > 0
                clip: true
                cellWidth: 34; cellHeight: 34
                boundsBehavior: Flickable.StopAtBounds
                model: picker.results
                delegate: Item {
                    required property string modelData
                    required property int index
                    width: 34; height: 34
                    PickerTarget {
                        objectName: "icon-picker-icon-" + modelData
                        anchors.centerIn: parent
                        size: 30
                        label: Icons.label(modelData)
                        selected: modelData === picker.selectedKey || index === picker.highlighted
                        onClicked: picker.iconSelected(modelData)
                        VectorIcon { anchors.centerIn: parent; icon: Icons.catalogGlyph(modelData); size: 18; color: picker.tint }
                    }
                }
            }
        }
    }

    component PickerTarget: Rectangle {
        id: target
        property real size: 30
        property string label: ""
        property bool selected: false
        signal clicked()
        width: size; height: size
        radius: 6
        color: selected ? Theme.colors.menuLightActive : area.containsMouse ? Theme.colors.menuLightHover : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.selected: selected
        MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: target.clicked() }
        Basic.ToolTip.visible: area.containsMouse
        Basic.ToolTip.text: label
        Basic.ToolTip.delay: 600
    }
}
