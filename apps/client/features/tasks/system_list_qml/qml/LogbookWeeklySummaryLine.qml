import QtQuick
import Velmo.Ui

// "This week 3 completed, 1 canceled · Last week 5 · Most in Garden (2)",
// the numbers and the project emphasised.
AppText {
    id: line
    objectName: "logbook-weekly-summary"
    property var summary: ({})
    function strong(text) { return "<span style='font-weight:600; color:" + Theme.colors.textSecondary + "'>" + text + "</span>" }
    function escaped(text) { return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") }
    visible: summary.completedThisWeek !== undefined
    textFormat: Text.StyledText
    elide: Text.ElideRight
    color: Theme.colors.textTertiary
    font.pixelSize: 12
    text: !visible ? "" : "This week " + strong(summary.completedThisWeek + " completed") + ", "
          + summary.canceledThisWeek + " canceled · Last week " + strong(summary.completedLastWeek)
          + (summary.busiestTitle !== undefined
             ? " · Most in " + strong(escaped(summary.busiestTitle)) + " (" + summary.busiestCount + ")" : "")
}
