import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo.Ui

// One day of the day strip: weekday, day number (ringed for today) and marks.
Rectangle {
    id: cell
    property var day: ({})
    property string weekdayLabel: ""
    property bool dropHighlighted: false
    signal clicked()

    readonly property bool isToday: day.timing === "today"
    readonly property bool selectable: day.selectable === true
    readonly property color numberColor: day.muted ? Theme.colors.textFaint : isToday ? Theme.colors.toneAmber : Theme.colors.textPrimary
    readonly property color weekdayColor: day.muted ? Theme.colors.textFaint : isToday ? Theme.colors.toneAmber : Theme.colors.textTertiary
    readonly property var marks: day.marks || []
    readonly property var markLines: marks.reduce((all, mark) => all.concat(mark.lines || []), [])

    objectName: day.key !== undefined ? String(day.key) : ""
    height: 58
    radius: 8
    color: dropHighlighted || (area.containsMouse && selectable) ? Theme.colors.surfaceHover : "transparent"
    Accessible.role: selectable ? Accessible.Button : Accessible.StaticText
    Accessible.name: [day.date ? day.date.toLocaleDateString(Qt.locale(), Locale.LongFormat) : ""].concat(markLines).join(", ")
    Accessible.onPressAction: if (selectable) clicked()

    Column {
        y: 6
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: cell.weekdayLabel
            textStyle: Theme.text.captionText
            color: cell.weekdayColor
            Accessible.ignored: true
        }
        Item { width: 1; height: 2 }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            height: 22
            width: number.implicitWidth + 12
            radius: 7
            color: "transparent"
            border.width: cell.isToday ? 1.5 : 0
            border.color: Qt.alpha(Theme.colors.toneAmber, 0.5)
            AppText {
                id: number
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
                Rectangle { required property var modelData; width: 5; height: 5; radius: 2.5; color: modelData.color || Theme.colors.textTertiary }
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: cell.selectable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (cell.selectable) cell.clicked()
    }
    Basic.ToolTip.visible: area.containsMouse && cell.markLines.length > 0
    Basic.ToolTip.text: cell.markLines.join("\n")
    Basic.ToolTip.delay: 600
}
