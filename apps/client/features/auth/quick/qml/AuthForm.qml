import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// The one sign-in surface: the chooser, e-mail sign-in, account creation,
// the reset request, the check-email step, the wait for Google and, after a
// recovery link, the new password. Each action is one controller intent.
FocusScope {
    id: form
    property bool embedded: false
    property string subtitle: "An account keeps your tasks in sync across your devices."
    property bool allowsContinueWithoutAccount: false
    property bool showsOtherWaysToSignIn: true
    property string mode: "chooser"
    property bool passwordVisible: false
    property bool validateAsYouType: false
    property string lastStatus: Auth.status
    readonly property bool inChooser: mode === "chooser"
    readonly property string shownStep: Auth.status === "recoveryChallenge" ? "reset"
                                      : Auth.status !== "unauthenticated" ? "loading"
                                      : Auth.operation === "waitingForGoogle" ? "waitingForGoogle"
                                      : Auth.emailFlow.length > 0 ? "checkEmail" : mode
    width: parent ? parent.width : 420
    implicitHeight: content.height

    function goTo(next, focusTarget, keepPassword) {
        const wasChooser = mode === "chooser"
        mode = next
        validateAsYouType = false
        emailField.serverError = ""
        emailField.validationError = ""
        passwordField.validationError = ""
        confirmField.validationError = ""
        if (!keepPassword) passwordField.text = ""
        confirmField.text = ""
        passwordVisible = false
        Auth.clearNotice()
        if (focusTarget) Qt.callLater(() => { if (form.mode === next) focusTarget.focusField ? focusTarget.focusField() : focusTarget.forceActiveFocus() })
    }
    function showChooser() { if (Auth.idle) goTo("chooser", chooser.continueWithEmailButton, false) }
    function showEmailSignIn() { goTo("signIn", emailField, false) }
    function showSignIn(keepPassword) { goTo("signIn", null, keepPassword === true) }
    function changeEmail(address) {
        codeStep.codeField.text = ""
        emailField.text = address
        goTo("register", emailField, false)
        emailField.input.selectAll()
    }
    function validate(fields) {
        validateAsYouType = true
        let valid = true
        for (const f of fields) valid = f.validate() && valid
        return valid
    }
    function submit() {
        if (!Auth.idle) return
        if (shownStep === "reset") {
            if (validate([passwordField, confirmField])) Auth.updatePassword(passwordField.text)
        } else if (mode === "signIn") {
            if (validate([emailField, passwordField])) Auth.signIn(emailField.text, passwordField.text)
        } else if (mode === "register") {
            if (validate([emailField, passwordField])) Auth.signUp(emailField.text, passwordField.text)
        } else if (mode === "forgotPassword") {
            if (validate([emailField])) Auth.requestPasswordReset(emailField.text)
        }
    }
    function clearErrorOnEdit() {
        if (Auth.idle && Auth.noticeKind === "error") Auth.clearNotice()
    }

    Connections {
        target: Auth
        function onStatusChanged() {
            if (Auth.status === "recoveryChallenge" && form.lastStatus !== "recoveryChallenge") {
                passwordField.text = ""
                confirmField.text = ""
                form.passwordVisible = false
                form.validateAsYouType = false
            }
            form.lastStatus = Auth.status
        }
        function onNoticeChanged() {
            if (Auth.noticeField === "email") emailField.focusField()
            else if (Auth.noticeField === "password") passwordField.focusField()
            else if (Auth.noticeField === "code") {
                codeStep.codeField.text = ""
                Qt.callLater(() => codeStep.codeField.focusField())
            }
        }
        function onSwitchChanged() {
            if (Auth.pendingSwitch && !switchDialog.visible) switchDialog.open(Auth.switchReplacesUnclaimed, Auth.pendingSwitchEmail)
            else if (!Auth.pendingSwitch && switchDialog.visible) switchDialog.close(false)
        }
    }

    Keys.onEscapePressed: event => {
        if (shownStep === "signIn" || shownStep === "register" || shownStep === "forgotPassword") {
            form.showChooser()
            event.accepted = true
        }
    }

    Column {
        id: content
        width: parent.width

        Column {
            objectName: "auth-loading"
            visible: form.shownStep === "loading"
            width: parent.width
            spacing: 10
            AuthSpinner { anchors.horizontalCenter: parent.horizontalCenter }
            AppText { anchors.horizontalCenter: parent.horizontalCenter; text: "Restoring your session…"; textStyle: Theme.text.bodyText; color: Theme.colors.textSecondary }
        }

        SignInChooser {
            id: chooser
            visible: form.shownStep === "chooser" || form.shownStep === "waitingForGoogle"
            embedded: form.embedded
            subtitle: form.subtitle
            allowsContinueWithoutAccount: form.allowsContinueWithoutAccount
            onContinueWithEmail: form.showEmailSignIn()
        }

        CheckEmailStep {
            id: codeStep
            visible: form.shownStep === "checkEmail"
            embedded: form.embedded
            email: emailField.text.trim()
            onChangeEmail: address => form.changeEmail(address)
            onBack: form.showSignIn(false)
        }

        AuthFrame {
            id: emailFrame
            visible: ["signIn", "register", "forgotPassword", "reset"].indexOf(form.shownStep) >= 0
            embedded: form.embedded
            title: form.shownStep === "reset" ? "Choose a new password"
                 : form.shownStep === "register" ? "Create your account"
                 : form.shownStep === "forgotPassword" ? "Reset your password" : "Sign in"
            subtitle: form.shownStep === "reset" ? "Set a new password to finish recovering your account."
                    : form.shownStep === "register" ? "Keep your tasks close and your day clear."
                    : form.shownStep === "forgotPassword" ? "Enter your email and we’ll send you a code to reset it." : form.subtitle
            actionLabel: Auth.offersTryAgain && (form.shownStep === "signIn" || form.shownStep === "register") ? "Try again"
                       : form.shownStep === "signIn" && Auth.failureReason === "emailNotConfirmed" ? "Resend confirmation email"
                       : form.shownStep === "register" && Auth.failureReason === "existingAccount" ? "Sign in instead" : ""
            actionEnabled: Auth.idle
            onActionTriggered: {
                if (Auth.offersTryAgain) Auth.tryOpeningAgain()
                else if (Auth.failureReason === "emailNotConfirmed") { Auth.clearNotice(); Auth.resendEmail(emailField.text) }
                else form.showSignIn(true)
            }
            Column {
                width: parent.width
                spacing: 14
                AuthTextField {
                    id: emailField
                    objectName: "auth-email-field"
                    visible: form.shownStep !== "reset"
                    label: "Email"
                    placeholder: "you@example.com"
                    hints: Qt.ImhEmailCharactersOnly
                    editable: Auth.idle
                    serverError: Auth.noticeField === "email" ? Auth.noticeMessage : ""
                    validator: v => Auth.validateEmail(v)
                    onEdited: { form.clearErrorOnEdit(); if (form.validateAsYouType) validate() }
                    onSubmitted: form.mode === "forgotPassword" ? form.submit() : passwordField.focusField()
                }
                AuthTextField {
                    id: passwordField
                    objectName: form.shownStep === "reset" ? "auth-new-password" : "auth-password"
                    visible: form.shownStep !== "forgotPassword"
                    label: form.shownStep === "reset" ? "New password" : "Password"
                    helper: form.shownStep === "reset" || form.shownStep === "register" ? "Use at least 6 characters." : ""
                    obscured: !form.passwordVisible
                    editable: Auth.idle
                    serverError: Auth.noticeField === "password" ? Auth.noticeMessage : ""
                    validator: v => Auth.validatePassword(v)
                    onEdited: { form.clearErrorOnEdit(); if (form.validateAsYouType) validate() }
                    onSubmitted: form.shownStep === "reset" ? confirmField.focusField() : form.submit()
                    VectorIcon {
                        objectName: "auth-password-visibility"
                        parent: passwordField.input
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        icon: Icons.glyph(form.passwordVisible ? "eye-off" : "eye")
                        size: 16
                        color: Theme.colors.textTertiary
                        Accessible.name: form.passwordVisible ? "Hide password" : "Show password"
                        MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: form.passwordVisible = !form.passwordVisible }
                    }
                }
                AuthTextField {
                    id: confirmField
                    objectName: "auth-confirm-new-password"
                    visible: form.shownStep === "reset"
                    label: "Confirm new password"
                    obscured: !form.passwordVisible
                    editable: Auth.idle
                    validator: v => v === passwordField.text ? "" : "Passwords don’t match."
                    onEdited: { form.clearErrorOnEdit(); if (form.validateAsYouType) validate() }
                    onSubmitted: form.submit()
                }
                AuthLinkButton {
                    objectName: "auth-forgot-password"
                    visible: form.shownStep === "signIn"
                    anchors.right: parent.right
                    label: "Forgot password?"
                    pressable: Auth.idle
                    onClicked: form.goTo("forgotPassword", null, false)
                }
                AuthButton {
                    objectName: form.shownStep === "reset" ? "auth-reset-password-submit"
                              : form.shownStep === "register" ? "auth-register-submit"
                              : form.shownStep === "forgotPassword" ? "auth-reset-request-submit" : "auth-sign-in-submit"
                    label: form.shownStep === "reset" ? "Update password"
                         : form.shownStep === "register" ? "Create account"
                         : form.shownStep === "forgotPassword" ? "Send reset code" : "Sign in"
                    busy: ["signingIn", "registering", "requestingPasswordReset", "updatingPassword"].indexOf(Auth.operation) >= 0
                    onClicked: form.submit()
                }
                Row {
                    visible: form.shownStep === "signIn" || form.shownStep === "register"
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    AppText { text: form.shownStep === "register" ? "Already have an account?" : "New to Velmo?"; textStyle: Theme.text.bodyText; color: Theme.colors.textSecondary }
                    AuthLinkButton {
                        objectName: form.shownStep === "register" ? "auth-show-sign-in" : "auth-show-register"
                        label: form.shownStep === "register" ? "Sign in" : "Create an account"
                        tint: Theme.colors.accentPrimary
                        pressable: Auth.idle
                        onClicked: form.shownStep === "register" ? form.showSignIn(false) : form.goTo("register", null, false)
                    }
                }
                AuthLinkButton {
                    objectName: "auth-reset-back"
                    visible: form.shownStep === "forgotPassword"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: "Back to sign in"
                    pressable: Auth.idle
                    onClicked: form.showSignIn(false)
                }
                AuthLinkButton {
                    objectName: "auth-recovery-start-over"
                    visible: form.shownStep === "reset"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: "Start over"
                    pressable: Auth.idle
                    onClicked: { Auth.cancelRecovery(); form.showSignIn(false) }
                }
                AuthLinkButton {
                    objectName: "auth-other-ways-to-sign-in"
                    visible: form.showsOtherWaysToSignIn && (form.shownStep === "signIn" || form.shownStep === "register")
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: "Other ways to sign in"
                    pressable: Auth.idle
                    onClicked: form.showChooser()
                }
            }
        }
    }

    AccountSwitchDialog {
        id: switchDialog
        onAnswered: confirmed => {
            if (confirmed) Auth.confirmAccountSwitch()
            else { passwordField.text = ""; Auth.cancelAccountSwitch() }
        }
    }
    Component.onCompleted: if (Auth.pendingSwitch) switchDialog.open(Auth.switchReplacesUnclaimed, Auth.pendingSwitchEmail)
}
