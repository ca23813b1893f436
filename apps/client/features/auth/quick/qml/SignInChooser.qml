import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// The first screen of sign-in: Google, e-mail and, where the host allows it,
// starting without an account; the wait for Google while the browser is open.
Column {
    id: chooser
    property bool embedded: false
    property string subtitle: ""
    property bool allowsContinueWithoutAccount: false
    readonly property bool waiting: Auth.operation === "waitingForGoogle"
    property alias continueWithEmailButton: emailButton
    signal continueWithEmail()
    width: parent ? parent.width : 420

    AuthFrame {
        visible: !chooser.waiting
        embedded: chooser.embedded
        title: "Sign in"
        subtitle: chooser.subtitle
        actionLabel: Auth.offersTryAgain ? "Try again" : ""
        actionEnabled: Auth.idle
        onActionTriggered: Auth.tryOpeningAgain()
        Column {
            width: parent.width
            spacing: 10
            AuthButton {
                objectName: "auth-continue-with-google"
                kind: "google"
                label: "Continue with Google"
                lastUsed: Auth.lastMethod === "google"
                pressable: Auth.idle
                onClicked: Auth.signInWithGoogle()
            }
            AuthButton {
                id: emailButton
                objectName: "auth-continue-with-email"
                kind: "secondary"
                label: "Continue with email"
                lastUsed: Auth.lastMethod === "email"
                pressable: Auth.idle
                onClicked: chooser.continueWithEmail()
            }
            Row {
                visible: chooser.allowsContinueWithoutAccount
                width: parent.width
                spacing: 10
                Rectangle { width: (parent.width - orText.width - 20) / 2; height: 1; color: Theme.colors.borderSubtle; anchors.verticalCenter: parent.verticalCenter }
                AppText { id: orText; text: "Or"; textStyle: Theme.text.smallText; color: Theme.colors.textTertiary }
                Rectangle { width: (parent.width - orText.width - 20) / 2; height: 1; color: Theme.colors.borderSubtle; anchors.verticalCenter: parent.verticalCenter }
            }
            AuthButton {
                objectName: "auth-continue-without-account"
                visible: chooser.allowsContinueWithoutAccount
                kind: "secondary"
                label: "Continue without an account"
                busy: Auth.operation === "continuingWithoutAccount"
                pressable: Auth.idle
                onClicked: Auth.continueWithoutAccount()
            }
        }
    }
    AuthFrame {
        visible: chooser.waiting
        embedded: chooser.embedded
        title: "Finish signing in in your browser"
        subtitle: "Velmo opened Google in your browser. Come back here when you’re done."
        GoogleWaitingActions {
            onOpenAgain: Auth.signInWithGoogle()
            onCancel: Auth.cancelGoogleSignIn()
        }
    }
}
