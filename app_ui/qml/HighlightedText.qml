import QtQuick
import Velmo.Ui

// One line of text with the matches of a search query on an accent wash
// (case and accents ignored), cut with an ellipsis. The prefix is never
// highlighted and is drawn in its own style and colour (the text's when not
// given), on the text's baseline.
Text {
    id: label
    property string sourceText: ""
    property string query: ""
    property string prefix: ""
    property var textStyle: Theme.text.bodyText
    property var prefixStyle: textStyle
    property color prefixColor: color
    readonly property alias prefixItem: prefixLabel

    font: textStyle.font
    color: Theme.colors.textPrimary
    textFormat: Text.RichText
    wrapMode: Text.NoWrap
    clip: true
    leftPadding: prefixLabel.visible ? prefixLabel.width : 0
    text: KitRules.highlightMarkup(sourceText, query, font, width > 0 ? Math.max(1, width - leftPadding) : 0,
                                   Qt.alpha(Theme.colors.accentPrimary, 0.18))
    Accessible.name: prefix + sourceText

    Text {
        id: prefixLabel
        visible: label.prefix.length > 0
        // The prefix keeps its place first; a line too narrow for it cuts it.
        width: label.width > 0 ? Math.min(implicitWidth, label.width) : implicitWidth
        y: label.baselineOffset - baselineOffset
        text: label.prefix
        font: label.prefixStyle.font
        color: label.prefixColor
        elide: Text.ElideRight
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
}
