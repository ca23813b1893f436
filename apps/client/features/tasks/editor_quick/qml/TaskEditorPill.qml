import QtQuick
import Velmo.Ui

// A value pill of the dates row (When, Deadline): its icon and label, and a
// clear button after a divider.
Rectangle {
    id: pill
    property string label: ""
    property string glyph: "calendar"
    property color tone: Theme.colors.textSecondary
    signal cleared()
    signal opened()

    implicitWidth: row.implicitWidth + 12
    implicitHeight: 26
    radius: 6
    color: Theme.colors.surfaceSunken
    border.color: area.containsMouse ? Theme.colors.borderStrong : Theme.colors.borderSubtle
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; onClicked: pill.opened() }

    Row {
        id: row
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        VectorIcon { size: 14; icon: Icons.glyph(pill.glyph, 300); color: pill.tone; anchors.verticalCenter: parent.verticalCenter }
        AppText { text: pill.label; textStyle: Theme.text.smallText; color: pill.tone; anchors.verticalCenter: parent.verticalCenter }
        Rectangle { width: 1; height: 14; color: Theme.colors.borderSubtle; anchors.verticalCenter: parent.verticalCenter }
        Item {
            objectName: pill.objectName + "-clear"
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: "Clear " + pill.label
            VectorIcon { anchors.centerIn: parent; size: 12; icon: Icons.glyph("x", 300); color: Theme.colors.textTertiary }
            MouseArea { anchors.fill: parent; onClicked: pill.cleared() }
        }
    }
}
