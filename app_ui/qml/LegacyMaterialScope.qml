import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo.Ui

// Lets stock Qt Quick Controls (a plain TextField, a ScrollBar) sit inside
// the kit's views: they inherit from this scope the body text font and a
// palette of the theme's tokens, which is what they look up from their
// ancestors. The scope itself draws nothing: no fill, no border, no shadow.
Basic.Control {
    id: scope
    default property alias child: holder.data
    padding: 0
    background: null
    hoverEnabled: false
    focusPolicy: Qt.NoFocus
    font: Theme.text.bodyText.font
    palette.window: "transparent"
    palette.base: "transparent"
    palette.button: "transparent"
    palette.windowText: Theme.colors.textPrimary
    palette.text: Theme.colors.textPrimary
    palette.buttonText: Theme.colors.textPrimary
    palette.highlight: Qt.alpha(Theme.colors.textPrimary, 0.12)
    palette.highlightedText: Theme.colors.textPrimary
    palette.mid: Theme.colors.borderDefault
    palette.dark: Theme.colors.borderStrong
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    contentItem: Item { id: holder }
}
