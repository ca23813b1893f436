import QtQuick
import Velmo.Ui

// What dragged rows shrink to over the sidebar.
Rectangle {
    width: 60
    height: 60
    radius: 8
    opacity: 0.5
    color: Theme.colors.surfaceRaised
    border.width: 1
    border.color: Theme.colors.borderDefault
}
