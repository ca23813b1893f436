import QtQuick
import Velmo.Ui

// One line of text with the matches of a search query on an accent wash
// (case and accents ignored), cut with an ellipsis. The prefix is never
// highlighted.
Text {
    id: label
    property string sourceText: ""
    property string query: ""
    property string prefix: ""
    property var textStyle: Theme.text.bodyText

    font: textStyle.font
    color: Theme.colors.textPrimary
    textFormat: Text.RichText
    wrapMode: Text.NoWrap
    clip: true
    text: KitRules.highlightMarkup(sourceText, query, prefix, font, width > 0 ? width : 0,
                                   Qt.alpha(Theme.colors.accentPrimary, 0.18))
    Accessible.name: prefix + sourceText
}
