import QtQuick
import Velmo.Ui

// A tag pill: the name on the wash of its colour (looked up by name in the
// window's tag tints), or on neutral tokens without one.
// variant: 0 neutral, 1 inline, 2 ghost (inherited).
Rectangle {
    id: tag
    property string label: ""
    property int variant: 0
    property real maxWidth: 200
    property string highlightQuery: ""
    readonly property color tint: KitRules.tagTintsRevision, KitRules.tagTint(label)
    readonly property var pill: KitRules.tagPill(variant, tint, Theme.dark)
    readonly property real verticalPadding: variant === 1 ? 2 : 3

    objectName: "tag-" + label
    implicitWidth: Math.min(maxWidth, Math.ceil(metrics.advanceWidth) + 12)
    implicitHeight: Theme.text.captionText.font.pixelSize + 2 * verticalPadding
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: pill.fill
    border.width: 1
    border.color: pill.border
    clip: true
    Behavior on color { ColorAnimation { duration: KitRules.reducedMotion ? 0 : 200 } }

    Accessible.role: Accessible.StaticText
    Accessible.name: label

    TextMetrics { id: metrics; font: Theme.text.captionText.font; text: tag.label }

    HighlightedText {
        id: text
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: tag.width - 12
        height: Theme.text.captionText.font.pixelSize
        verticalAlignment: Text.AlignVCenter
        sourceText: tag.label
        query: tag.highlightQuery.trim().length > 0 ? tag.highlightQuery : ""
        textStyle: Theme.text.captionText
        color: tag.pill.text
    }
}
