import QtQuick
import QtTest
import Velmo.Ui
import "tools.js" as Tools

Item {
    id: root
    width: 900
    height: 400

    property var log: []

    // Four weeks from Monday 7 December 2026; today is position `today`.
    function weeks(today) {
        const list = []
        for (let i = 0; i < 28; ++i)
            list.push({ key: "day-" + i, date: new Date(2026, 11, 7 + i),
                        timing: i < today ? "past" : i === today ? "today" : "future",
                        selectable: i !== 3, muted: i === 27,
                        marks: i === 1 ? [{ lines: ["2 tasks", "1 deadline"] }, { glyph: squareGlyph, lines: ["Done"] }] : [] })
        return list
    }
    Component { id: squareGlyph; Rectangle { objectName: "square-glyph"; property real size: 5; width: size; height: size; color: "red" } }

    DayStrip {
        id: strip
        // The cells get the width inside the 8 insets on both sides.
        width: 700 + 16
        days: root.weeks(0)
        titleBuilder: (first, count) => "from " + first + " showing " + count
        onDaySelected: position => root.log.push("day:" + position)
    }

    Component {
        id: dropCell
        Item {
            property int position: -1
            property var strip: null
            DayStripCell {
                anchors.fill: parent
                day: parent.strip ? parent.strip.days[parent.position] : ({})
                weekdayLabel: parent.strip ? parent.strip.weekdayLabelAt(parent.position) : ""

                dropHighlighted: true
            }
        }
    }

    TestCase {
        name: "DayStrip"
        when: windowShown

        function init() {
            root.log = []
            strip.width = 716
            strip.days = root.weeks(0)
            strip.flow = "forward"
            strip.earlierAction = null
            strip.currentAction = null
            strip.laterAction = null
            strip.cellBuilder = null
        }
        function background(cell) { return Tools.findChild(cell, "day-strip-cell-background").color }
        function cell(position) { return Tools.findChild(strip, "day-" + position) }
        function shown() {
            const positions = []
            for (let i = 0; i < 28; ++i) if (cell(i)) positions.push(i)
            return positions
        }

        function test_theWidthDecidesHowManyDaysShow_data() {
            // fits: the width for the cells; today: its list position.
            return [
                { tag: "700 fits 15", fits: 700, today: 0, flow: "forward", first: 0, count: 15 },
                { tag: "300 still shows 7", fits: 300, today: 0, flow: "forward", first: 0, count: 7 },
                { tag: "today at 10, 14 fit: starts at today", fits: 650, today: 10, flow: "forward", first: 10, count: 14 },
                { tag: "today at 10, 21 fit: starts at 0", fits: 21 * 40 + 2 * 12 + 18 * 4, today: 10, flow: "forward", first: 0, count: 21 },
                { tag: "backward ends at the last day", fits: 300, today: 27, flow: "backward", first: 21, count: 7 },
            ]
        }
        function test_theWidthDecidesHowManyDaysShow(data) {
            strip.days = root.weeks(data.today)
            strip.flow = data.flow
            strip.width = data.fits + 16
            compare(strip.firstShown, data.first)
            compare(strip.shownCount, data.count)
            const positions = shown()
            compare(positions.length, data.count)
            compare(positions[0], data.first)
            compare(Tools.findChild(strip, "day-strip-title").text, "from " + data.first + " showing " + data.count)
            // The cells and their gaps fill the width exactly, squeezed when
            // needed (once the row has laid them out).
            const last = cell(positions[positions.length - 1])
            tryVerify(() => Math.abs(last.mapToItem(strip, last.width, 0).x - (strip.width - 8)) < 0.5)
            compare(cell(positions[0]).mapToItem(strip, 0, 0).x, 8)
        }

        function test_weekStartsGetTheWiderGap() {
            const gapBefore = p => cell(p).mapToItem(strip, 0, 0).x - cell(p - 1).mapToItem(strip, cell(p - 1).width, 0).x
            tryVerify(() => Math.abs(gapBefore(7) - 12) < 0.01)
            fuzzyCompare(gapBefore(8), 4, 0.01)
        }

        function test_selectableDaysTakeClicksAndHover() {
            mouseClick(cell(2))
            mouseClick(cell(3))                                   // not selectable
            compare(root.log, ["day:2"])
            mouseMove(cell(2), 5, 5)
            tryVerify(() => cell(2).hovered)
            compare(background(cell(2)), Theme.colors.surfaceHover)
            mouseMove(cell(3), 5, 5)
            tryVerify(() => cell(3).hovered)
            compare(background(cell(3)), Qt.rgba(0, 0, 0, 0))
        }

        function test_labelsTodayAndMarks() {
            strip.days = root.weeks(2)
            compare(Tools.findChild(cell(9), "day-strip-weekday").text, "Wed")   // position % 7
            compare(Tools.findChild(cell(2), "day-strip-number").text, "9")
            compare(Tools.findChild(cell(2), "day-strip-number-box").border.width, 1.5)
            compare(Tools.findChild(cell(4), "day-strip-number-box").border.width, 0)
            compare(Tools.findChild(cell(2), "day-strip-number").color, Theme.colors.toneAmber)
            compare(Tools.findChild(cell(4), "day-strip-number").color, Theme.colors.textPrimary)
            const longDate = new Date(2026, 11, 8).toLocaleDateString(Qt.locale(), Locale.LongFormat)
            compare(cell(1).Accessible.name, longDate + ", 2 tasks, 1 deadline, Done")
            compare(cell(1).Accessible.role, Accessible.Button)
            compare(cell(3).Accessible.role, Accessible.StaticText)
            // The mark's own glyph, drawn at 5 in the cell.
            compare(Tools.findChild(cell(1), "square-glyph").width, 5)
            // The tooltip: one line per text, each with its mark's glyph.
            mouseMove(cell(1), 5, 5)
            const tip = cell(1).toolTip
            tryVerify(() => tip.visible)
            const lines = []
            for (let i = 0; i < tip.contentItem.children.length; ++i)
                if (tip.contentItem.children[i].modelData !== undefined) lines.push(tip.contentItem.children[i])
            compare(lines.map(row => row.children[1].text), ["2 tasks", "1 deadline", "Done"])
            compare(lines[2].children[0].item.width, tip.glyphSize)
            fuzzyCompare(tip.glyphSize, 0.75 * tip.font.pixelSize, 0.01)
            // A day that cannot be picked keeps its tooltip.
            strip.days = root.weeks(2).map((d, i) => i === 1 ? Object.assign(d, { selectable: false }) : d)
            mouseMove(cell(1), 6, 6)
            tryVerify(() => cell(1).toolTip.visible)
        }

        function test_headerButtonsNeedAnAction() {
            const earlier = Tools.findChild(strip, "day-strip-earlier")
            const current = Tools.findChild(strip, "day-strip-current")
            mouseClick(earlier)
            compare(root.log, [])
            verify(!earlier.hasAction)
            strip.earlierAction = () => root.log.push("earlier")
            strip.currentAction = () => root.log.push("current")
            mouseClick(earlier)
            mouseClick(current)
            compare(root.log, ["earlier", "current"])
            compare(current.label, "This week")
        }

        function test_aCellBuilderCanHighlightADropTarget() {
            strip.cellBuilder = position => position === 3 ? dropCell : null
            const wrapped = Tools.findChild(strip, "day-3")
            verify(wrapped.dropHighlighted)
            verify(!wrapped.selectable)
            compare(background(wrapped), Theme.colors.surfaceHover)   // though nothing hovers it and it cannot be picked
            verify(!cell(5).dropHighlighted)                                   // the others: the normal cell
        }
    }
}
