import QtQuick
import Velmo.Ui

// A drop-down choice: a compact trigger with the current option's label that
// opens a menu of the options, checked at the current one. Options:
// [{value, label, icon}]. Opens on click, Enter, Space or Alt+Down.
FocusScope {
    id: select
    property var value
    property var options: []
    property string label: ""
    property string appearance: "dark"
    property real minWidth: 104
    property bool hovered: false
    property bool pressed: false
    signal changed(var value)

    readonly property string selectedLabel: {
        for (let i = 0; i < options.length; ++i) if (options[i].value === value) return options[i].label
        return ""
    }
    readonly property alias menu: menu

    objectName: "app-select"
    activeFocusOnTab: true
    implicitWidth: Math.max(minWidth, row.implicitWidth + 16)
    implicitHeight: 28

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.description: selectedLabel
    Accessible.onPressAction: menu.toggle()

    AppMenuPalette { id: p; appearance: select.appearance }

    AppFocusRing {
        anchors.fill: parent
        focused: select.activeFocus
        borderRadius: 8

        Rectangle {
            width: select.width; height: 28
            radius: 8
            color: menu.isOpen || select.pressed ? p.active : select.hovered ? p.hover : Qt.alpha(p.hover, 0)
            border.width: 1
            border.color: p.border

            Row {
                id: row
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                AppText {
                    width: Math.min(implicitWidth, select.width - 16 - 18)
                    text: select.selectedLabel
                    textStyle: Theme.text.smallText
                    color: p.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true
                }
            }
            VectorIcon {
                anchors.right: parent.right; anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                icon: Icons.glyph("chevron-down", 200); size: 14; color: p.textTertiary
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: select.hovered = true
        onExited: { select.hovered = false; select.pressed = false }
        onPressed: select.pressed = true
        onReleased: select.pressed = false
        onCanceled: select.pressed = false
        onClicked: { select.forceActiveFocus(); menu.toggle() }
    }

    Keys.onPressed: event => {
        if (KitRules.selectOpens(event.key, event.modifiers)) { menu.open(); event.accepted = true }
    }

    AppMenu {
        id: menu
        anchors.fill: parent
        appearance: "dark"
        showCheckmarks: true
        alignment: 1
        focusItem: select
        restoreFocusOnKeyboardSelect: true
        entries: select.options.map(option => ({
            key: "app-select-option-" + option.label,
            label: option.label, icon: option.icon,
            selected: option.value === select.value,
            onPressed: () => select.changed(option.value) }))
    }
}
