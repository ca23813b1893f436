import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// The first download of a newly signed-in device: its progress, a stall, a
// missing connection, a failure or an expired session, after 400 ms.
Rectangle {
    id: page
    objectName: "firstSyncPage"
    color: Theme.colors.surfaceCanvas
    readonly property string view: FirstSync.view
    Component.onCompleted: FirstSync.pageShown()
    Component.onDestruction: FirstSync.pageHidden()

    OnboardingCanvas {
        anchors.fill: parent
        Item {
            width: parent.width
            height: Math.max(1, progressView.visible ? progressView.height : blocked.visible ? blocked.height : expired.visible ? expired.height : 1)
            OnboardingStepLayout {
                id: progressView
                visible: page.view === "progress"
                title: "Setting up this device"
                body: "Velmo is downloading your tasks. This only happens once."
                Column {
                    width: parent.width
                    spacing: 10
                    Rectangle {
                        objectName: "first-sync-progress"
                        width: parent.width
                        height: 6
                        radius: 4
                        color: Theme.colors.surfaceSunken
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: "Download progress"
                        Accessible.description: FirstSync.progressKnown ? FirstSync.percentText : ""
                        Rectangle {
                            height: parent.height
                            radius: 4
                            color: Theme.colors.accentPrimary
                            width: FirstSync.progressKnown ? parent.width * Math.max(0, Math.min(1, FirstSync.progress)) : parent.width * 0.3
                            x: FirstSync.progressKnown || KitRules.reducedMotion ? 0 : slide.value * (parent.width - width)
                            visible: FirstSync.progressKnown || !KitRules.reducedMotion
                            NumberAnimation on x { id: slideAnim; running: false }
                        }
                        QtObject { id: slide; property real value: 0 }
                        SequentialAnimation {
                            running: !FirstSync.progressKnown && !KitRules.reducedMotion && page.view === "progress"
                            loops: Animation.Infinite
                            NumberAnimation { target: slide; property: "value"; from: 0; to: 1; duration: 1100; easing.type: Easing.InOutQuad }
                            NumberAnimation { target: slide; property: "value"; from: 1; to: 0; duration: 1100; easing.type: Easing.InOutQuad }
                        }
                    }
                    AppText {
                        objectName: "first-sync-percent"
                        text: FirstSync.percentText
                        textStyle: Theme.text.smallText
                        color: Theme.colors.textSecondary
                        Accessible.ignored: true
                    }
                }
            }
            OnboardingStepLayout {
                id: blocked
                readonly property var texts: ({
                    stalled: ["Still connecting", "Velmo hasn't been able to reach your account yet. Retry, or continue offline and your tasks will fill in later.", "first-sync-stalled"],
                    waiting: ["Waiting for a connection", "Velmo needs a connection to download your tasks. It picks up where it left off once you're online, or you can continue offline and your tasks will fill in later.", "first-sync-waiting"],
                    failed: ["Couldn't download your tasks", "Something went wrong while setting up this device. Your tasks are safe in your account. Retry, or continue offline for now.", "first-sync-failed"]
                })
                visible: texts[page.view] !== undefined
                title: visible ? texts[page.view][0] : ""
                body: visible ? texts[page.view][1] : ""
                Flow {
                    objectName: blocked.visible ? blocked.texts[page.view][2] : ""
                    width: parent.width
                    spacing: 12
                    AuthButton {
                        objectName: "first-sync-retry"
                        width: 140
                        label: FirstSync.retrying ? "Retrying…" : "Retry"
                        pressable: !FirstSync.retrying
                        onClicked: FirstSync.retry()
                    }
                    AuthLinkButton {
                        objectName: "first-sync-continue-offline"
                        height: 40
                        label: "Continue offline"
                        onClicked: FirstSync.continueOffline()
                    }
                    AuthLinkButton {
                        objectName: "first-sync-send-feedback"
                        visible: page.view === "failed" && FirstSync.canSendFeedback
                        height: 40
                        label: "Send feedback"
                        onClicked: FirstSync.sendFeedback()
                    }
                }
            }
            OnboardingStepLayout {
                id: expired
                visible: page.view === "sessionExpired"
                title: "Sign in again"
                body: "Sync paused, so Velmo couldn't download your tasks yet. Sign in to set up this device."
                Item {
                    objectName: "first-sync-session-expired"
                    width: parent.width
                    height: 40
                    AuthButton {
                        objectName: "first-sync-sign-in-again"
                        width: 160
                        label: "Sign in again"
                        onClicked: signInAgain.open()
                    }
                }
            }
        }
    }
    SignInAgainDialog { id: signInAgain }
}
