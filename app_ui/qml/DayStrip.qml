import QtQuick
import Velmo.Ui

// A strip of day cells under a header: as many consecutive days as fit the
// width (at least seven), from today looking ahead (`flow` "forward") or
// from the end looking back ("backward").
// days: [{date (Date), timing: "past" | "today" | "future", marks: [mark],
// muted, selectable, key}]; a mark is {glyph (a Component whose root has a
// `size`; a dot in `color` when absent), lines: [texts for the tooltip and
// the screen reader]}. The days start on the first weekday of
// `weekdayLabels`. The header buttons call `earlierAction`, `currentAction`
// and `laterAction`; a button without one is disabled. `cellBuilder`
// (position => Component or null) replaces or wraps a cell: its view gets
// `position` and `strip` and may build the normal cell with DayStripCell
// (`strip.weekdayLabelAt(position)`, `strip.daySelected(position)`).
Item {
    id: strip
    property var days: []
    property var weekdayLabels: ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
    property var titleBuilder: (first, count) => ""
    property string currentLabel: "This week"
    property string flow: "forward"
    property var earlierAction: null
    property var laterAction: null
    property var currentAction: null
    property var cellBuilder: null
    signal daySelected(int position)

    function weekdayLabelAt(position) { return weekdayLabels[position % 7] }

    readonly property int todayPosition: days.findIndex(d => d.timing === "today")
    readonly property var range: KitRules.dayStripRange(days.length, todayPosition, width - 16, flow === "backward")
    readonly property alias firstShown: cells.first
    readonly property alias shownCount: cells.count

    implicitHeight: 4 + header.height + 6 + 58 + 12

    Item {
        id: header
        x: 8; y: 4
        width: strip.width - 16
        height: 24
        AppText {
            objectName: "day-strip-title"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            text: strip.titleBuilder(strip.range.first, strip.range.count)
            textStyle: Theme.text.labelText
            color: Theme.colors.textTertiary
        }
        Row {
            anchors.right: parent.right
            DayStripButton {
                objectName: "day-strip-earlier"
                label: "Earlier weeks"; glyph: "chevron-left"; action: strip.earlierAction
            }
            DayStripButton {
                objectName: "day-strip-current"
                label: strip.currentLabel; text: strip.currentLabel; action: strip.currentAction
            }
            DayStripButton {
                objectName: "day-strip-later"
                label: "Later weeks"; glyph: "chevron-right"; action: strip.laterAction
            }
        }
    }

    Row {
        id: cells
        readonly property int first: strip.range.first
        readonly property int count: strip.range.count
        x: 8; y: header.y + header.height + 6
        readonly property real gaps: {
            let total = 0
            for (let i = 1; i < count; ++i) total += KitRules.dayStripGap(first + i, false)
            return total
        }
        // The shown cells share the width left by the gaps equally.
        readonly property real cellWidth: Math.max(0, (strip.width - 16 - gaps) / Math.max(1, count))
        Repeater {
            model: cells.count
            delegate: Row {
                id: slot
                required property int index
                readonly property int position: cells.first + index
                Item { width: KitRules.dayStripGap(slot.position, slot.index === 0); height: 1 }
                Loader {
                    id: cellLoader
                    width: cells.cellWidth
                    height: 58
                    readonly property Component built: strip.cellBuilder ? strip.cellBuilder(slot.position) : null
                    sourceComponent: built || normalCell
                    onLoaded: {
                        if (!built) return
                        if ("position" in item) item.position = Qt.binding(() => slot.position)
                        if ("strip" in item) item.strip = strip
                    }
                    Component {
                        id: normalCell
                        DayStripCell {
                            day: strip.days[slot.position] || ({})
                            weekdayLabel: strip.weekdayLabelAt(slot.position)
                            onClicked: strip.daySelected(slot.position)
                        }
                    }
                }
            }
        }
    }
}
