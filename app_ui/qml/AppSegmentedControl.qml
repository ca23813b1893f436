import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo.Ui

// One value out of a few segments of equal width with a sliding pill; every
// segment is a focus stop, Left/Right pick the neighbour (no wrap).
Item {
    id: control
    property var selected
    property var values: []
    property var labels: []
    property var icons: []
    property var tooltips: []
    property string label: ""
    property string id_: "segmented"
    property real segmentWidth: 80
    property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    signal changed(var value)

    readonly property int selectedIndex: values.indexOf(selected)

    implicitWidth: values.length * segmentWidth + 6
    implicitHeight: 28
    Accessible.role: Accessible.PageTabList
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.colors.surfaceSunken
    }
    Rectangle {
        objectName: control.id_ + "-selected-indicator"
        readonly property real fraction: KitRules.segmentPillFraction(control.selectedIndex, control.values.length)
        readonly property real innerWidth: control.width - 6
        y: 3
        width: innerWidth / Math.max(1, control.values.length)
        height: control.height - 6
        x: 3 + (control.rightToLeft ? 1 - fraction : fraction) * (innerWidth - width)
        radius: height / 2
        color: Theme.colors.surfaceRaised
        Behavior on x { enabled: !KitRules.reducedMotion; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 1; anchors.bottomMargin: -1; radius: parent.radius; color: Qt.alpha(Theme.colors.textPrimary, 0.08) }
    }
    Row {
        x: 3; y: 3
        layoutDirection: control.rightToLeft ? Qt.RightToLeft : Qt.LeftToRight
        Repeater {
            id: segments
            model: control.values.length
            delegate: Item {
                id: segment
                required property int index
                readonly property bool isSelected: index === control.selectedIndex
                readonly property color tone: isSelected ? Theme.colors.textPrimary : Theme.colors.textTertiary
                objectName: control.id_ + "-tab-" + String(control.labels[index]).toLowerCase()
                width: control.segmentWidth
                height: control.height - 6
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTab
                Accessible.name: control.labels[index]
                Accessible.selected: isSelected
                Accessible.onPressAction: control.pick(index)
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    VectorIcon {
                        visible: !!(control.icons && control.icons[segment.index])
                        icon: control.icons ? control.icons[segment.index] : undefined
                        size: 14; color: segment.tone
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    AppText {
                        width: Math.min(implicitWidth, control.segmentWidth - 8)
                        text: control.labels[segment.index]
                        textStyle: Theme.text.captionText
                        color: segment.tone
                        elide: Text.ElideRight
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                AppFocusRing { anchors.fill: parent; focused: segment.activeFocus; borderRadius: height / 2 }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: control.pick(segment.index)
                }
                Basic.ToolTip.visible: area.containsMouse && !!(control.tooltips && control.tooltips[index])
                Basic.ToolTip.text: control.tooltips ? (control.tooltips[index] || "") : ""
                Basic.ToolTip.delay: 600
                Keys.onPressed: event => {
                    const result = KitRules.segmentKey(event.key, segment.index, control.values.length, control.rightToLeft)
                    if (result === -1) return
                    event.accepted = true
                    if (result >= 0) control.pick(result)
                }
            }
        }
    }
    function pick(index) {
        const segment = segments.itemAt(index)
        if (segment) segment.forceActiveFocus()
        if (values[index] !== selected) changed(values[index])
    }
}
