import QtQuick
import Velmo.Ui

// Stands in for the app while start-up runs: a small spinner. When a step
// runs long, it says what it waits for and offers Quit.
Rectangle {
    id: page
    objectName: "startupPage"
    property string waitingFor: ""
    signal quitRequested()
    color: Theme.colors.surfaceCanvas

    Item {
        id: spinner
        objectName: "startupSpinner"
        anchors.centerIn: parent
        width: 20; height: 20
        Accessible.role: Accessible.Indicator
        Accessible.name: "Starting Velmo"

        Canvas {
            id: arc
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.lineWidth = 2
                ctx.lineCap = "round"
                ctx.strokeStyle = Theme.colors.textTertiary
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, width / 2 - 1, 0, Math.PI * 1.5)
                ctx.stroke()
            }
        }
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 900
            loops: Animation.Infinite
            running: page.visible && !KitRules.reducedMotion
        }
    }

    Column {
        objectName: "startupSlowNotice"
        visible: page.waitingFor.length > 0
        anchors.top: spinner.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Still waiting for " + page.waitingFor + "…"
            textStyle: Theme.text.bodyText
            color: Theme.colors.textSecondary
        }
        NeutralButton {
            objectName: "startupQuit"
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 120
            label: "Quit"
            onPressed: page.quitRequested()
        }
    }
}
