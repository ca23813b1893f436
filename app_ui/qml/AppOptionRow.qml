import QtQuick
import Velmo.Ui

// One labelled line of a settings-like panel: the label, then the control.
// With `tappable`, the whole row is one target that emits `tapped`.
Item {
    id: optionRow
    property string label: ""
    property string appearance: "dark"
    property bool tappable: false
    default property alias control: controlSlot.data
    signal tapped()

    implicitHeight: 28
    implicitWidth: 200

    MouseArea {
        anchors.fill: parent
        enabled: optionRow.tappable
        cursorShape: Qt.PointingHandCursor
        onClicked: optionRow.tapped()
    }
    AppText {
        x: 4
        width: optionRow.width - 4 - 12 - controlSlot.width
        anchors.verticalCenter: parent.verticalCenter
        text: optionRow.label
        textStyle: Theme.text.smallText
        color: optionRow.appearance === "light" ? Theme.colors.menuLightTextPrimary : Theme.colors.menuDarkTextPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: optionRow.tappable
    }
    Item {
        id: controlSlot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
