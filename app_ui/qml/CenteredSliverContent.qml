import QtQuick
import Velmo.Ui

// The content of a scroll view in a centred column at most `maxWidth` wide:
// the contents are laid out one after another as one group inside the
// padding, and whatever width the column cannot use goes to both sides
// equally. Give it the scroll view's width (`width: view.width`) and the
// view's content height from its implicitHeight.
Item {
    id: centred
    default property alias contents: column.data
    property real maxWidth: 1152
    property real padding: 0
    property real leftPadding: padding
    property real rightPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    readonly property real extra: KitRules.centredColumnExtra(width, leftPadding, rightPadding, maxWidth)
    readonly property alias column: column

    implicitHeight: topPadding + column.implicitHeight + bottomPadding

    Column {
        id: column
        x: centred.leftPadding + centred.extra
        y: centred.topPadding
        width: Math.max(0, centred.width - centred.leftPadding - centred.rightPadding - 2 * centred.extra)
    }
}
