import QtQuick
import Velmo.Ui

// "12 results for “milk” in last week". The line's name changes with the
// count, so assistive technology hears it.
AppText {
    objectName: "logbook-result-count"
    property int count: 0
    property string query: ""
    property string scope: ""
    text: count + " " + (count === 1 ? "result" : "results") + " for “" + query + "”" + (scope.length > 0 ? " in " + scope : "")
    Accessible.name: text
    elide: Text.ElideRight
    color: Theme.colors.textTertiary
    font.pixelSize: 12
}
