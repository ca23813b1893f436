import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// The stand-alone sign-in page at "/auth".
Rectangle {
    id: page
    objectName: "authPage"
    color: Theme.colors.surfaceCanvas
    readonly property real sidePadding: width < 480 ? 16 : 24

    Flickable {
        anchors.fill: parent
        anchors.leftMargin: page.sidePadding
        anchors.rightMargin: page.sidePadding
        anchors.topMargin: 24
        anchors.bottomMargin: 24
        contentWidth: width
        contentHeight: Math.max(height, form.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        AuthForm {
            id: form
            width: Math.min(420, parent.width)
            x: (parent.width - width) / 2
            y: Math.max(0, (page.height - 48 - implicitHeight) / 2)
            focus: true
        }
    }
}
