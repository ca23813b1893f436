import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo.Ui

// The tags of one task row on one line, ending with "+N" when the row shows
// fewer tags than the task has. The caller decides how many fit.
Item {
    id: group
    property var tags: []
    property int overflowCount: 0
    property var hiddenTags: []
    property string highlightQuery: ""

    visible: tags.length > 0 || overflowCount >= 1
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    clip: true

    Row {
        id: row
        spacing: 4
        Repeater {
            model: group.tags
            Tag { required property string modelData; label: modelData; maxWidth: 120; highlightQuery: group.highlightQuery }
        }
        AppText {
            id: overflow
            objectName: "tag-group-overflow"
            visible: group.overflowCount > 0
            text: "+" + group.overflowCount
            textStyle: Theme.text.captionText
            color: Theme.colors.textTertiary
            anchors.verticalCenter: parent.verticalCenter
            HoverHandler { id: overflowHover }
            Basic.ToolTip.visible: overflowHover.hovered && group.hiddenTags.length > 0
            Basic.ToolTip.text: group.hiddenTags.join(", ")
            Basic.ToolTip.delay: 600
        }
    }
}
