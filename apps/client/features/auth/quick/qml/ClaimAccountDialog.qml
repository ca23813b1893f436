import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// Turns the unclaimed account into a real one without moving any data: an
// e-mail address and a password (confirmed by a mailed code), or Google. An
// address that already has an account can sign in there instead, after the
// warning that this account's tasks go.
AuthDialog {
    id: dialog
    objectName: "auth-claim-dialog"
    property string step: "claim"
    property bool validateAsYouType: false
    property bool wasUnclaimed: false
    readonly property bool cancelAvailable: Auth.idle || Auth.operation === "waitingForGoogleClaim"
    dismissable: Auth.idle

    function open() {
        step = "claim"
        validateAsYouType = false
        emailField.text = ""
        passwordField.text = ""
        codeStep.codeField.text = ""
        wasUnclaimed = Auth.unclaimed
        show()
        Qt.callLater(() => emailField.focusField())
    }
    function closeDialog() {
        hide()
        passwordField.text = ""
        if (Auth.status === "authenticated") Auth.cancelClaim()
    }
    function validate() {
        validateAsYouType = true
        const a = emailField.validate()
        const b = passwordField.validate()
        return a && b
    }
    function submitClaim() {
        if (!Auth.idle || !validate()) return
        Auth.claimWithEmail(emailField.text, passwordField.text)
    }
    function submitSignIn() {
        if (!Auth.idle || !validate()) return
        switchDialog.purpose = "email"
        switchDialog.open(true, emailField.text.trim())
    }
    function confirmThenSignInWithGoogle() {
        if (!Auth.idle) return
        switchDialog.purpose = "google"
        switchDialog.open(true, "")
    }
    function cancel() {
        if (!cancelAvailable) return
        Auth.cancelClaim()
        closeDialog()
    }
    function changeEmail(address) {
        codeStep.codeField.text = ""
        emailField.text = address
        Auth.cancelClaim()
        step = "claim"
        emailField.focusField()
        emailField.input.selectAll()
    }
    onDismissed: if (Auth.idle) closeDialog()

    Connections {
        target: Auth
        function onStatusChanged() {
            if (!dialog.visible) return
            const replaced = dialog.wasUnclaimed && Auth.status === "authenticated" && !Auth.unclaimed
            if (replaced || Auth.status !== "authenticated") { dialog.hide(); passwordField.text = "" }
            dialog.wasUnclaimed = Auth.unclaimed
        }
        function onNoticeChanged() {
            if (!dialog.visible) return
            if (Auth.emailFlow === "claim" && dialog.step !== "code") {
                dialog.step = "code"
                Qt.callLater(() => codeStep.codeField.focusField())
            } else if (Auth.emailFlow !== "claim" && dialog.step === "code") {
                dialog.step = "claim"
            }
            if (Auth.noticeField === "email") emailField.focusField()
            else if (Auth.noticeField === "password") passwordField.focusField()
            else if (Auth.noticeField === "code") { codeStep.codeField.text = ""; Qt.callLater(() => codeStep.codeField.focusField()) }
        }
    }

    Column {
        width: parent.width
        spacing: 14
        AuthFrame {
            visible: dialog.step !== "code"
            embedded: true
            title: dialog.step === "signIn" ? "Sign in to that account" : "Claim this account"
            subtitle: dialog.step === "signIn"
                      ? "Sign in with the account you already have. You will be asked to confirm before this Unclaimed Account’s Tasks are deleted."
                      : "Add an email address and a password, or continue with Google. Your Tasks stay exactly where they are, and you can sign in with this account on your other devices."
            actionLabel: dialog.step === "claim" && Auth.failureReason === "addressAlreadyHasAccount" ? "Sign in to that account" : ""
            actionEnabled: Auth.operation !== "claiming"
            onActionTriggered: Auth.noticeViaGoogle ? dialog.confirmThenSignInWithGoogle() : (dialog.step = "signIn")
            Column {
                width: parent.width
                spacing: 12
                GoogleWaitingActions {
                    visible: dialog.step === "claim" && (Auth.operation === "waitingForGoogleClaim" || Auth.operation === "waitingForGoogle")
                    onOpenAgain: Auth.operation === "waitingForGoogle" ? Auth.signInWithGoogleAfterUnclaimedWarning() : Auth.claimWithGoogle()
                    onCancel: Auth.operation === "waitingForGoogle" ? Auth.cancelGoogleSignIn() : Auth.cancelGoogleClaim()
                }
                AuthButton {
                    objectName: "auth-claim-continue-with-google"
                    visible: dialog.step === "claim" && Auth.operation !== "waitingForGoogleClaim" && Auth.operation !== "waitingForGoogle"
                    kind: "google"
                    label: "Continue with Google"
                    pressable: Auth.operation !== "claiming"
                    onClicked: if (Auth.idle) Auth.claimWithGoogle()
                }
                AuthTextField {
                    id: emailField
                    objectName: "auth-claim-email"
                    label: "Email"
                    placeholder: "you@example.com"
                    hints: Qt.ImhEmailCharactersOnly
                    editable: Auth.idle
                    serverError: Auth.noticeField === "email" ? Auth.noticeMessage : ""
                    validator: v => Auth.validateEmail(v)
                    onEdited: { if (Auth.idle && Auth.noticeKind === "error") Auth.clearNotice(); if (dialog.validateAsYouType) validate() }
                    onSubmitted: passwordField.focusField()
                }
                AuthTextField {
                    id: passwordField
                    objectName: "auth-claim-password"
                    label: "Password"
                    obscured: true
                    helper: dialog.step === "claim" ? "Use at least 6 characters." : ""
                    editable: Auth.idle
                    serverError: Auth.noticeField === "password" ? Auth.noticeMessage : ""
                    validator: v => Auth.validatePassword(v)
                    onEdited: { if (Auth.idle && Auth.noticeKind === "error") Auth.clearNotice(); if (dialog.validateAsYouType) validate() }
                    onSubmitted: dialog.step === "signIn" ? dialog.submitSignIn() : dialog.submitClaim()
                }
                AuthButton {
                    objectName: dialog.step === "signIn" ? "auth-claim-sign-in-submit" : "auth-claim-submit"
                    label: dialog.step === "signIn" ? "Sign in" : "Claim account"
                    busy: Auth.operation === (dialog.step === "signIn" ? "signingIn" : "claiming")
                    onClicked: dialog.step === "signIn" ? dialog.submitSignIn() : dialog.submitClaim()
                }
                AuthLinkButton {
                    objectName: dialog.step === "signIn" ? "auth-claim-back" : "auth-claim-cancel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: dialog.step === "signIn" ? "Back to claiming" : "Cancel"
                    pressable: dialog.step === "signIn" ? Auth.idle : dialog.cancelAvailable
                    onClicked: dialog.step === "signIn" ? (dialog.step = "claim") : dialog.cancel()
                }
            }
        }
        CheckEmailStep {
            id: codeStep
            visible: dialog.step === "code"
            embedded: true
            email: emailField.text.trim()
            backLabel: "Cancel"
            onChangeEmail: address => dialog.changeEmail(address)
            onBack: dialog.cancel()
        }
    }

    AccountSwitchDialog {
        id: switchDialog
        property string purpose: "email"
        onAnswered: confirmed => {
            if (!dialog.visible) return
            if (!confirmed) { passwordField.text = ""; return }
            if (purpose === "google") Auth.signInWithGoogleAfterUnclaimedWarning()
            else Auth.signInAfterUnclaimedWarning(emailField.text, passwordField.text)
        }
    }
}
