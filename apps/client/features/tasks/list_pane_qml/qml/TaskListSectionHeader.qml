import QtQuick
import Velmo.Ui

// A section's header: its title with a rule under it; a project section
// being renamed shows its title field ("New Section" as the placeholder).
Item {
    id: header
    property string sectionId: ""
    property string title: ""
    property bool isCursor: false
    property bool editing: false
    // The header's menu entries (empty: no menu); a right click opens them.
    property var menuEntries: []
    signal renamed(string text)
    signal editingFinished()

    objectName: "section-header-view:" + sectionId
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        radius: 8
        color: header.isCursor ? Theme.colors.surfaceActive : "transparent"
    }
    AppText {
        visible: !header.editing
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.bottom: rule.top
        anchors.bottomMargin: 6
        text: header.title
        elide: Text.ElideRight
        textStyle: Theme.text.bodyTextStrong
        color: Theme.colors.accentPrimary
    }
    TextInput {
        id: field
        objectName: "section-title-field"
        visible: header.editing
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.bottom: rule.top
        anchors.bottomMargin: 6
        text: header.title
        font: Theme.text.bodyTextStrong.font
        color: Theme.colors.textPrimary
        onVisibleChanged: if (visible) { forceActiveFocus(); selectAll() }
        onAccepted: { header.renamed(text); header.editingFinished() }
        Keys.onEscapePressed: header.editingFinished()
        AppText {
            visible: field.text.length === 0
            text: "New Section"
            textStyle: Theme.text.bodyTextStrong
            color: Theme.colors.textFaint
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: header.menuEntries.length > 0 && !header.editing
        acceptedButtons: Qt.RightButton
        onPressed: mouse => KitRoutes.showContextMenu(header, header.menuEntries, mouse.x, mouse.y, false)
    }
    Rectangle {
        id: rule
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.borderSubtle
    }
}
