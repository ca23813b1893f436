import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// Shown while signing out removes the account's data; empty for its first 300 ms.
OnboardingCanvas {
    id: page
    objectName: "signing-out-page"
    property bool revealed: false
    Timer { interval: 300; running: true; onTriggered: page.revealed = true }
    OnboardingStepLayout {
        visible: page.revealed
        title: "Signing out"
        body: "Removing your tasks from this device. Everything stays safe in your account."
        Rectangle {
            objectName: "signing-out-progress"
            width: parent.width
            height: 4
            radius: 2
            color: Theme.colors.surfaceSunken
            Accessible.role: Accessible.ProgressBar
            Accessible.name: "Signing out"
            Rectangle {
                id: bar
                width: parent.width * 0.3
                height: parent.height
                radius: 2
                color: Theme.colors.accentPrimary
                visible: !KitRules.reducedMotion
                SequentialAnimation on x {
                    running: page.revealed && !KitRules.reducedMotion
                    loops: Animation.Infinite
                    NumberAnimation { from: 0; to: page.width * 0.7; duration: 1100; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: page.width * 0.7; to: 0; duration: 1100; easing.type: Easing.InOutQuad }
                }
            }
        }
    }
}
