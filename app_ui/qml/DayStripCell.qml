import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo.Ui

// One day of the day strip: weekday, day number (ringed for today) and
// marks, with a tooltip of what the marks stand for. A selectable day shows
// the hover background and takes clicks; a drop-highlighted one shows the
// background whatever it is.
Item {
    id: cell
    property var day: ({})
    property string weekdayLabel: ""
    property bool dropHighlighted: false
    signal clicked()

    readonly property bool isToday: day.timing === "today"
    readonly property bool selectable: day.selectable === true
    readonly property bool hovered: area.containsMouse
    readonly property alias toolTip: tip
    readonly property color numberColor: day.muted ? Theme.colors.textFaint : isToday ? Theme.colors.toneAmber : Theme.colors.textPrimary
    readonly property color weekdayColor: day.muted ? Theme.colors.textFaint : isToday ? Theme.colors.toneAmber : Theme.colors.textTertiary
    readonly property var marks: day.marks || []
    readonly property var markLines: marks.reduce((all, mark) => all.concat(mark.lines || []), [])

    objectName: day.key !== undefined ? String(day.key) : ""
    implicitHeight: 58
    height: 58
    Accessible.role: selectable ? Accessible.Button : Accessible.StaticText
    Accessible.name: [day.date ? day.date.toLocaleDateString(Qt.locale(), Locale.LongFormat) : ""].concat(markLines).join(", ")
    Accessible.onPressAction: if (selectable) clicked()

    Rectangle {
        objectName: "day-strip-cell-background"
        anchors.fill: parent
        radius: 8
        color: cell.dropHighlighted || (cell.hovered && cell.selectable) ? Theme.colors.surfaceHover : "transparent"
    }

    // A mark without a glyph of its own: a dot in its colour.
    Component {
        id: dotGlyph
        Rectangle {
            property real size: 5
            property color markColor: Theme.colors.textTertiary
            width: size; height: size; radius: size / 2
            color: markColor
        }
    }
    function glyphOf(mark) { return mark.glyph || dotGlyph }
    function placeGlyph(item, mark, size) {
        item.size = size
        if (!mark.glyph && mark.color) item.markColor = mark.color
    }

    Column {
        y: 6
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0
        AppText {
            objectName: "day-strip-weekday"
            anchors.horizontalCenter: parent.horizontalCenter
            text: cell.weekdayLabel
            textStyle: Theme.text.captionText
            color: cell.weekdayColor
            Accessible.ignored: true
        }
        Item { width: 1; height: 2 }
        Rectangle {
            objectName: "day-strip-number-box"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 22
            width: number.implicitWidth + 12
            radius: 7
            color: "transparent"
            border.width: cell.isToday ? 1.5 : 0
            border.color: Qt.alpha(Theme.colors.toneAmber, 0.5)
            AppText {
                id: number
                objectName: "day-strip-number"
                anchors.centerIn: parent
                text: cell.day.date ? cell.day.date.getDate() : ""
                textStyle: cell.isToday ? Theme.text.smallTextStrong : Theme.text.smallText
                color: cell.numberColor
                Accessible.ignored: true
            }
        }
        Item { width: 1; height: 5 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            height: 5
            spacing: 3
            Repeater {
                model: cell.marks
                Loader {
                    required property var modelData
                    sourceComponent: cell.glyphOf(modelData)
                    onLoaded: cell.placeGlyph(item, modelData, 5)
                }
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: cell.selectable ? Qt.LeftButton : Qt.NoButton
        cursorShape: cell.selectable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (cell.selectable) cell.clicked()
    }

    // One line per text of each mark, in mark order: the mark's glyph at
    // three quarters of the tooltip's font size, 6 space, the text.
    Basic.ToolTip {
        id: tip
        objectName: "day-strip-tooltip"
        visible: cell.hovered && cell.markLines.length > 0
        delay: 600
        readonly property real glyphSize: 0.75 * (font.pixelSize > 0 ? font.pixelSize : 13)
        contentItem: Column {
            spacing: 0
            Repeater {
                model: cell.marks.reduce((all, mark) => all.concat((mark.lines || []).map(line => ({ mark, line }))), [])
                Row {
                    required property var modelData
                    spacing: 6
                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: cell.glyphOf(parent.modelData.mark)
                        onLoaded: cell.placeGlyph(item, parent.modelData.mark, tip.glyphSize)
                    }
                    Text {
                        text: parent.modelData.line
                        font: tip.font
                        color: tip.palette.toolTipText
                    }
                }
            }
        }
    }
}
