import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// After the backend mailed a six-digit code: type it (the sixth digit submits),
// open the mailbox, resend after the pause, correct the address or go back.
Column {
    id: step
    property bool embedded: false
    property string email: ""
    property string backLabel: "Back to sign in"
    property alias codeField: codeField
    signal changeEmail(string address)
    signal back()
    readonly property string flow: Auth.emailFlow.length > 0 ? Auth.emailFlow : "signup"
    readonly property string address: Auth.noticeEmail.length > 0 ? Auth.noticeEmail : email
    width: parent ? parent.width : 420

    function submitCode() {
        if (Auth.idle) Auth.verifyEmailCode(codeField.text)
    }

    AuthFrame {
        embedded: step.embedded
        title: "Check your email"
        subtitle: step.flow === "passwordReset"
                  ? "If " + step.address + " belongs to an account, we sent it a 6-digit code. Type the code here to choose a new password."
                  : "We sent a 6-digit code to " + step.address + ". Type it here to continue."
        noticeMessage: Auth.noticeField.length > 0 ? "" : Auth.noticeMessage
        Column {
            width: parent.width
            spacing: 12
            AuthTextField {
                id: codeField
                objectName: "auth-code-field"
                label: "Confirmation code"
                hints: Qt.ImhDigitsOnly
                editable: Auth.idle
                serverError: Auth.noticeField === "code" ? Auth.noticeMessage : ""
                onEdited: {
                    // Digits only, at most six; a pasted "123 456" keeps its digits.
                    const digits = text.replace(/[^0-9]/g, "").slice(0, 6)
                    if (digits !== text) text = digits
                    Auth.clearCodeError()
                    if (Auth.isCompleteCode(text)) step.submitCode()
                }
                onSubmitted: step.submitCode()
            }
            AuthButton {
                objectName: "auth-open-mail"
                visible: Auth.mailProviderLabel(step.address).length > 0
                kind: "secondary"
                label: Auth.mailProviderLabel(step.address)
                onClicked: Auth.openMailbox(step.address)
            }
            AuthButton {
                objectName: "auth-resend-email"
                kind: "secondary"
                label: Auth.resendSeconds > 0 ? "Resend code in " + Auth.resendSeconds + "s" : "Resend code"
                busy: Auth.operation === "resendingEmail"
                pressable: Auth.idle && Auth.resendSeconds === 0
                onClicked: Auth.resendEmail(step.address)
            }
            AuthLinkButton {
                objectName: "auth-change-email"
                visible: step.flow !== "passwordReset"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "Wrong email? Change it"
                pressable: Auth.idle
                onClicked: step.changeEmail(step.address)
            }
            AuthLinkButton {
                objectName: "auth-check-email-back"
                anchors.horizontalCenter: parent.horizontalCenter
                label: step.backLabel
                pressable: Auth.idle
                onClicked: step.back()
            }
        }
    }
}
