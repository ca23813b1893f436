import QtQuick
import Velmo.Ui

// Shown for a location no route matches, or when routing failed.
Rectangle {
    id: page
    objectName: "routeErrorPage"
    property string error: ""
    color: Theme.colors.surfaceCanvas
    AppText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, page.width - 32)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: page.error.length > 0 ? page.error : "Page not found"
        textStyle: Theme.text.bodyText
        color: Theme.colors.textSecondary
    }
}
