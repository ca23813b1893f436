import QtQuick
import Velmo.Ui

// Upcoming's two weeks: each day with dots for its planned tasks and its
// deadlines; a day that leads to a section opens it, and takes dropped tasks.
// days: [{date: "yyyy-MM-dd", day, timing, taskCount, deadlineCount, sectionId}]
DayStrip {
    id: map
    objectName: "upcoming-week-map"
    property var mapDays: []
    property string mapTitle: ""
    property bool canShowEarlier: false
    signal dayOpened(int index)
    signal earlierRequested()
    signal laterRequested()
    signal thisWeekRequested()

    function count(n, what) { return n + " " + what + (n === 1 ? "" : "s") }
    function dateOf(text) {
        const parts = text.split("-")
        return new Date(Number(parts[0]), Number(parts[1]) - 1, Number(parts[2]))
    }

    days: mapDays.map(d => ({
        date: dateOf(d.date),
        timing: d.timing,
        muted: d.timing === "past",
        selectable: d.sectionId !== "",
        key: "upcoming-day:" + d.date,
        marks: [].concat(d.taskCount > 0 ? [{ color: Theme.colors.toneBlue, lines: [count(d.taskCount, "task")] }] : [])
                 .concat(d.deadlineCount > 0 ? [{ color: Theme.colors.toneRed, lines: [count(d.deadlineCount, "deadline")] }] : [])
    }))
    titleBuilder: (first, shown) => map.mapTitle
    currentLabel: "This week"
    earlierAction: canShowEarlier ? () => map.earlierRequested() : null
    laterAction: () => map.laterRequested()
    currentAction: canShowEarlier ? () => map.thisWeekRequested() : null
    onDaySelected: position => {
        if (mapDays[position] && mapDays[position].sectionId !== "") map.dayOpened(position)
    }
}
