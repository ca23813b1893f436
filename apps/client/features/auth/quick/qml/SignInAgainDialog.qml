import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// "Sync paused": sign the account open on this device in again, with the same
// address or another one; a switch that needs consent asks in the same
// dialog. A click outside closes it; it closes itself once its purpose ends.
AuthDialog {
    id: dialog
    objectName: "auth-sign-in-again-dialog"
    property bool useOtherAccount: false
    property var previous: null
    readonly property bool waiting: Auth.operation === "waitingForGoogle"
    title: Auth.pendingSwitch ? (Auth.switchReplacesUnclaimed ? "Delete this account's Tasks?" : "Remove unsynced changes?") : "Sync paused"

    function open() {
        useOtherAccount = false
        emailField.text = Auth.sessionEmail
        passwordField.text = ""
        previous = snapshot()
        show()
        Qt.callLater(() => passwordField.focusField())
    }
    function snapshot() {
        return { status: Auth.status, pending: Auth.pendingSwitch, signInRequired: Auth.signInRequired,
                 operation: Auth.operation, hasNotice: Auth.noticeKind.length > 0 }
    }
    // Whether the change from the previous state ends the dialog's purpose.
    function closes(prev, next) {
        if (!prev) return false
        const authed = next.status === "authenticated"
        if (prev.status === "authenticated" && !authed) return true
        if (prev.pending && !next.pending && authed && !next.signInRequired) return true
        if (prev.signInRequired && !next.signInRequired && authed) return true
        return prev.operation !== "idle" && prev.operation !== "waitingForGoogle" && next.operation === "idle" &&
               authed && !next.hasNotice && !next.pending
    }
    function follow() {
        if (!visible) return
        const next = snapshot()
        if (closes(previous, next)) hide()
        previous = next
    }
    function submit() {
        const email = emailField.text.trim()
        if (email.length === 0 || passwordField.text.length === 0) return
        Auth.signIn(email, passwordField.text)
    }
    onDismissed: hide()
    onVisibleChanged: if (!visible) passwordField.text = ""
    Connections {
        target: Auth
        function onStatusChanged() { dialog.follow() }
        function onOperationChanged() { dialog.follow() }
        function onSwitchChanged() { dialog.follow() }
        function onNoticeChanged() { dialog.follow() }
    }

    Column {
        visible: !Auth.pendingSwitch
        width: parent.width
        spacing: 14
        AppText {
            width: parent.width
            text: "Sign in to keep your tasks up to date. Your tasks stay on this device, and changes wait to sync."
            textStyle: Theme.text.bodyText
            color: Theme.colors.textSecondary
            wrapMode: Text.Wrap
        }
        GoogleWaitingActions {
            visible: dialog.waiting
            message: "Finish signing in in your browser"
            messageKey: "auth-sign-in-again-waiting"
            onOpenAgain: Auth.signInWithGoogle()
            onCancel: Auth.cancelGoogleSignIn()
        }
        AuthButton {
            objectName: "auth-continue-with-google"
            visible: !dialog.waiting && Auth.offersGoogle
            kind: "google"
            label: "Continue with Google"
            pressable: Auth.idle
            onClicked: Auth.signInWithGoogle()
        }
        AuthTextField {
            id: emailField
            objectName: "auth-sign-in-again-email"
            visible: !dialog.waiting && Auth.offersEmail
            label: "Email"
            hints: Qt.ImhEmailCharactersOnly
            editable: dialog.useOtherAccount
            onSubmitted: passwordField.focusField()
        }
        AuthLinkButton {
            objectName: "auth-sign-in-again-use-other-account"
            visible: !dialog.waiting && Auth.offersEmail && !dialog.useOtherAccount
            label: "Use a different account"
            onClicked: { dialog.useOtherAccount = true; emailField.focusField() }
        }
        AuthTextField {
            id: passwordField
            objectName: "auth-sign-in-again-password"
            visible: !dialog.waiting && Auth.offersEmail
            label: "Password"
            obscured: true
            onSubmitted: dialog.submit()
        }
        AppText {
            objectName: "auth-sign-in-again-notice"
            visible: Auth.noticeKind === "error"
            width: parent.width
            text: Auth.noticeMessage
            textStyle: Theme.text.smallText
            color: Theme.colors.danger
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        AuthButton {
            objectName: "auth-sign-in-again-submit"
            visible: !dialog.waiting && Auth.offersEmail
            label: "Sign in"
            busy: Auth.operation === "signingIn"
            pressable: Auth.idle
            onClicked: dialog.submit()
        }
    }
    Column {
        objectName: "auth-switch-dialog"
        visible: Auth.pendingSwitch
        width: parent.width
        spacing: 18
        AppText {
            width: parent.width
            text: Auth.switchWarning(Auth.pendingSwitchEmail, Auth.switchReplacesUnclaimed)
            textStyle: Theme.text.bodyText
            color: Theme.colors.textSecondary
            wrapMode: Text.Wrap
        }
        Row {
            anchors.right: parent.right
            spacing: 12
            AuthLinkButton { objectName: "auth-switch-cancel"; anchors.verticalCenter: parent.verticalCenter; label: "Cancel"; onClicked: Auth.cancelAccountSwitch() }
            AuthButton {
                objectName: "auth-switch-confirm"
                width: 180
                kind: Auth.switchReplacesUnclaimed ? "danger" : "primary"
                label: Auth.switchReplacesUnclaimed ? "Delete and sign in" : "Remove and sign in"
                onClicked: Auth.confirmAccountSwitch()
            }
        }
    }
}
