import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// The last confirmation before an account goes: a claimed one with its
// password (or Google), an unclaimed one outright (or claimed instead), an
// unreachable unclaimed one by erasing this device. `claimInstead` asks the
// opener to show the claim dialog.
AuthDialog {
    id: dialog
    objectName: "auth-delete-account-dialog"
    property int pendingChangeCount: -1  // -1: unknown
    signal claimInstead()
    readonly property bool erasesDeviceOnly: Auth.erasesDeviceOnly
    readonly property bool unclaimed: Auth.unclaimed
    readonly property bool usesPassword: !unclaimed && Auth.offersEmail
    readonly property bool deleting: Auth.operation === "deletingAccount"
    readonly property bool failed: Auth.noticeKind === "error"
    readonly property bool waitingForGoogle: Auth.operation === "waitingForGoogleDeletion"
    readonly property bool showsNotice: failed || (!usesPassword && Auth.noticeKind === "info")
    dismissable: !deleting
    title: erasesDeviceOnly ? "Sign out and erase this device?" : "Delete your Velmo account?"

    function open(count) {
        pendingChangeCount = count === undefined ? -1 : count
        passwordField.text = ""
        show()
        if (usesPassword) Qt.callLater(() => passwordField.focusField())
    }
    function closeDialog() {
        hide()
        passwordField.text = ""
        if (Auth.status === "authenticated") { Auth.cancelGoogleDeletion(); Auth.clearNotice() }
    }
    function submit() {
        if (passwordField.text.length === 0 || !Auth.idle) return
        Auth.deleteAccount(passwordField.text)
    }
    onDismissed: if (!deleting) closeDialog()
    Connections {
        target: Auth
        function onStatusChanged() { if (dialog.visible && Auth.status !== "authenticated") { dialog.hide(); passwordField.text = "" } }
        function onNoticeChanged() { if (dialog.visible && Auth.noticeKind === "error" && !dialog.unclaimed) passwordField.focusField() }
    }

    Column {
        width: parent.width
        spacing: 14
        AppText {
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: Theme.text.bodyText
            color: Theme.colors.textSecondary
            text: dialog.erasesDeviceOnly
                  ? "Velmo can no longer reach this account, so its Tasks, Projects, Areas, Tags, and Attachments exist only on this device. Signing out erases them permanently."
                  : dialog.unclaimed
                  ? "This deletes the account and all its Tasks, Projects, Areas, Tags, and Attachments. It has no email address or password, so nobody can sign in to it again, and nothing can be recovered afterwards."
                  : "This deletes your account on every device: your Tasks, Projects, Areas, Tags, and Attachments, and your sign-in. Nothing can be recovered afterwards."
        }
        AppText {
            objectName: "auth-delete-account-unsynced"
            visible: dialog.pendingChangeCount !== 0 && !dialog.erasesDeviceOnly
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: Theme.text.bodyText
            color: Theme.colors.textSecondary
            text: "Changes that have not synced yet are deleted too."
        }
        AuthTextField {
            id: passwordField
            objectName: "auth-delete-account-password"
            visible: dialog.usesPassword
            label: "Password"
            obscured: true
            editable: !dialog.deleting
            onSubmitted: dialog.submit()
        }
        GoogleWaitingActions {
            visible: !dialog.unclaimed && !dialog.usesPassword && dialog.waitingForGoogle
            message: "Finish signing in in your browser"
            messageKey: "auth-delete-account-google-waiting"
            onOpenAgain: Auth.confirmDeletionWithGoogle()
            onCancel: Auth.cancelGoogleDeletion()
        }
        AuthButton {
            objectName: "auth-delete-account-google"
            visible: !dialog.unclaimed && !dialog.usesPassword && !dialog.waitingForGoogle
            kind: "google"
            label: "Continue with Google"
            pressable: !dialog.deleting
            onClicked: Auth.confirmDeletionWithGoogle()
        }
        AppText {
            objectName: "auth-delete-account-notice"
            visible: dialog.showsNotice
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: Theme.text.smallText
            color: dialog.failed ? Theme.colors.danger : Theme.colors.textSecondary
            text: Auth.noticeMessage
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Row {
            anchors.right: parent.right
            spacing: 12
            AuthLinkButton {
                objectName: "auth-delete-account-cancel"
                visible: !dialog.waitingForGoogle
                anchors.verticalCenter: parent.verticalCenter
                label: "Cancel"
                pressable: !dialog.deleting
                onClicked: { Auth.clearNotice(); dialog.hide(); passwordField.text = "" }
            }
            AuthLinkButton {
                objectName: "auth-delete-account-claim"
                visible: dialog.unclaimed && !dialog.erasesDeviceOnly
                anchors.verticalCenter: parent.verticalCenter
                label: "Claim instead"
                pressable: !dialog.deleting
                onClicked: if (Auth.idle) { dialog.hide(); dialog.claimInstead() }
            }
            AuthButton {
                objectName: "auth-delete-account-submit"
                visible: dialog.unclaimed || dialog.usesPassword
                width: 170
                kind: "danger"
                label: dialog.erasesDeviceOnly ? "Erase and sign out"
                     : dialog.deleting ? "Deleting…" : dialog.failed ? "Try again" : "Delete Account"
                pressable: !dialog.deleting && (dialog.unclaimed || passwordField.text.length > 0)
                onClicked: dialog.unclaimed ? (Auth.idle && Auth.deleteUnclaimedAccount()) : dialog.submit()
            }
        }
    }
}
