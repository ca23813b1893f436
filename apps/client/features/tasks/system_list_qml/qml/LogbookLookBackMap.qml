import QtQuick
import Velmo.Ui

// The Logbook's last two weeks: each day with a filled mark for what was
// completed, a hollow one for what was canceled and a square per finished
// project; a past day with entries reveals itself in the journal.
DayStrip {
    id: map
    objectName: "logbook-look-back-map"
    property var mapDays: []
    property bool canShowLater: false
    signal dayPicked(int index)
    signal earlierRequested()
    signal laterRequested()
    signal todayRequested()

    function count(n) { return n + " " + (n === 1 ? "task" : "tasks") }
    function dateOf(text) {
        const parts = text.split("-")
        return new Date(Number(parts[0]), Number(parts[1]) - 1, Number(parts[2]))
    }

    flow: "backward"
    currentLabel: "Today"
    days: mapDays.map(d => ({
        date: dateOf(d.date),
        timing: d.timing,
        muted: d.timing === "future",
        selectable: d.selectable,
        key: "logbook-map-day:" + d.date,
        marks: [].concat(d.completedCount > 0 ? [{ color: Theme.colors.toneGreen, lines: [count(d.completedCount) + " completed"] }] : [])
                 .concat(d.canceledCount > 0 ? [{ color: Theme.colors.textTertiary, lines: [count(d.canceledCount) + " canceled"] }] : [])
                 .concat(d.projects.map(p => ({ color: Theme.colors.toneGreen, lines: [p.title + " " + (p.canceled ? "canceled" : "completed")] })))
    }))
    earlierAction: () => map.earlierRequested()
    laterAction: canShowLater ? () => map.laterRequested() : null
    currentAction: canShowLater ? () => map.todayRequested() : null
    onDaySelected: position => {
        if (mapDays[position] && mapDays[position].selectable) map.dayPicked(position)
    }
}
