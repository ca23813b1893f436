import QtQuick
import Velmo.Ui

// One result row of the command palette.
Item {
    id: row
    property string title: ""
    property string subtitle: ""
    property var highlightStart: -1
    property var highlightEnd: -1
    property bool rangeValid: false
    property bool highlighted: false
    property string semanticLabel: title
    signal hovered()
    signal activated()

    Accessible.role: Accessible.Button
    Accessible.name: semanticLabel
    Accessible.selected: highlighted

    Rectangle {
        x: 6; width: parent.width - 12; height: parent.height
        radius: 8
        color: row.highlighted ? Theme.colors.surfaceActive : "transparent"
    }
    Column {
        x: 6 + 10
        width: row.width - 32
        anchors.verticalCenter: parent.verticalCenter
        AppText {
            width: parent.width
            textFormat: row.rangeValid ? Text.StyledText : Text.PlainText
            text: row.rangeValid
                  ? row.title.slice(0, row.highlightStart).replace(/&/g, "&amp;").replace(/</g, "&lt;")
                    + "<b>" + row.title.slice(row.highlightStart, row.highlightEnd).replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b>"
                    + row.title.slice(row.highlightEnd).replace(/&/g, "&amp;").replace(/</g, "&lt;")
                  : row.title
            textStyle: Theme.text.bodyText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        AppText {
            visible: row.subtitle.length > 0
            width: parent.width
            text: row.subtitle
            textStyle: Theme.text.captionText
            color: Theme.colors.textTertiary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onPositionChanged: row.hovered()
        onEntered: row.hovered()
        onClicked: row.activated()
    }
}
