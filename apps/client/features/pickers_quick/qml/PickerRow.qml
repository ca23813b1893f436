import QtQuick
import Velmo.Ui

// One 32 px row of a picker list: icon, label, detail and trailing label,
// the check mark when selected, and an optional trailing chevron. Rows take no
// focus: the search field keeps it while the arrows move the highlight.
Item {
    id: row
    property string icon: ""
    property string label: ""
    property string detail: ""
    property string trailingLabel: ""
    property bool selected: false
    property bool highlighted: false
    property string chevron: ""  // a Lucide name, or none
    property int indent: 0
    property string mark: ""     // "partial" draws a dash in place of the check
    signal clicked()
    signal hovered()
    signal chevronClicked()

    implicitHeight: 32
    implicitWidth: 260
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.selected: selected

    Rectangle {
        objectName: row.highlighted ? "task-metadata-picker-highlighted" : ""
        anchors.fill: parent
        radius: 8
        color: row.highlighted || area.pressed ? Theme.colors.surfaceHover : "transparent"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onEntered: row.hovered()
        onClicked: row.clicked()
    }
    Row {
        x: 8 + row.indent
        width: parent.width - x - 8
        height: parent.height
        spacing: 8
        VectorIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.icon.length > 0
            icon: Icons.glyph(row.icon.length > 0 ? row.icon : "circle")
            size: 16
            color: Theme.colors.textSecondary
        }
        AppText {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - trailing.width
            text: row.label
            elide: Text.ElideRight
            textStyle: Theme.text.bodyText
            color: Theme.colors.textPrimary
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 8
        height: parent.height
        spacing: 6
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.detail.length > 0
            text: row.detail
            textStyle: Theme.text.smallText
            color: Theme.colors.textTertiary
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.trailingLabel.length > 0
            text: row.trailingLabel
            textStyle: Theme.text.smallText
            color: Theme.colors.textSecondary
        }
        VectorIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.selected || row.mark === "partial"
            icon: Icons.glyph(row.mark === "partial" ? "minus" : "check")
            size: 16
            color: Theme.colors.accentPrimary
        }
        Item {
            objectName: "picker-row-chevron"
            visible: row.chevron.length > 0
            width: 20; height: parent.height
            VectorIcon {
                anchors.centerIn: parent
                icon: Icons.glyph(row.chevron.length > 0 ? row.chevron : "chevron-right")
                size: 14
                color: Theme.colors.textSecondary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: row.chevronClicked()
                Accessible.role: Accessible.Button
                Accessible.name: "Times of day"
            }
        }
    }
}
