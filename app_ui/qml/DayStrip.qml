import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo.Ui

// A strip of day cells under a header: as many consecutive days as fit the
// width (at least seven), from today looking ahead or from the end looking
// back. days: [{date (Date), timing: "past" | "today" | "future", marks:
// [{glyph, color, lines: [...]}], muted, selectable, key}].
Item {
    id: strip
    property var days: []
    property var weekdayLabels: ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
    property var titleBuilder: (first, count) => ""
    property string currentLabel: "This week"
    property bool backward: false
    property bool hasEarlier: true
    property bool hasLater: true
    property bool hasCurrent: true
    property var dropHighlighted: -1
    signal daySelected(int position)
    signal earlier()
    signal later()
    signal current()

    readonly property int todayPosition: days.findIndex(d => d.timing === "today")
    readonly property var range: KitRules.dayStripRange(days.length, todayPosition, width - 16, backward)

    implicitHeight: 4 + header.height + 6 + 58 + 12

    Item {
        id: header
        x: 8; y: 4
        width: strip.width - 16
        height: 24
        AppText {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            text: strip.titleBuilder(strip.range.first, strip.range.count)
            textStyle: Theme.text.labelText
            color: Theme.colors.textTertiary
        }
        Row {
            anchors.right: parent.right
            DayStripButton { label: "Earlier weeks"; active: strip.hasEarlier; glyph: "chevron-left"; onPressed: strip.earlier() }
            DayStripButton { label: strip.currentLabel; active: strip.hasCurrent; text: strip.currentLabel; onPressed: strip.current() }
            DayStripButton { label: "Later weeks"; active: strip.hasLater; glyph: "chevron-right"; onPressed: strip.later() }
        }
    }

    Row {
        id: cells
        x: 8; y: header.y + header.height + 6
        readonly property real gaps: {
            let total = 0
            for (let i = 1; i < strip.range.count; ++i) total += KitRules.dayStripGap(strip.range.first + i, false)
            return total
        }
        readonly property real cellWidth: Math.max(0, (strip.width - 16 - gaps) / Math.max(1, strip.range.count))
        Repeater {
            model: strip.range.count
            delegate: Row {
                id: slot
                required property int index
                readonly property int position: strip.range.first + index
                readonly property var day: strip.days[position]
                Item { width: KitRules.dayStripGap(slot.position, slot.index === 0); height: 1 }
                DayStripCell {
                    width: cells.cellWidth
                    day: slot.day
                    weekdayLabel: strip.weekdayLabels[slot.position % 7]
                    dropHighlighted: strip.dropHighlighted === slot.position
                    onClicked: strip.daySelected(slot.position)
                }
            }
        }
    }
}
