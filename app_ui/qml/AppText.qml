import QtQuick
import Velmo.Ui

// Text in one of the theme's styles: AppText { textStyle: Theme.text.smallText }.
Text {
    property var textStyle: Theme.text.bodyText

    font: textStyle.font
    lineHeight: textStyle.lineHeight
    lineHeightMode: Text.FixedHeight
    color: Theme.colors.textPrimary
}
