import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.Auth

// The stand-alone sign-in page: create an account, the code step, a wrong
// code, then the right one.
Item {
    id: root
    width: 900; height: 760

    AuthPage { id: page; anchors.fill: parent }

    TestCase {
        name: "SignUp"
        when: windowShown

        function find(name) { return findChild(page, name) }
        function click(name) {
            const item = find(name)
            verify(item, name)
            verify(item.visible, name + " visible")
            mouseClick(item)
        }
        function type(name, text) {
            const field = find(name + "-input") || find(name)
            mouseClick(field)
            keySequence("Ctrl+A")
            for (const ch of text) keyClick(ch)
        }

        function test_1_restoreShowsTheChooserThenTheEmailForm() {
            verify(find("auth-loading").visible)
            authTest.restore("", false)
            tryCompare(find("auth-loading"), "visible", false)
            verify(find("auth-continue-with-email").visible)
            verify(!find("auth-continue-without-account").visible)
            click("auth-continue-with-email")
            tryVerify(() => find("auth-email-field-input").activeFocus)
        }

        function test_2_submitWithAnEmptyPasswordShowsTheValidatorAndSendsNothing() {
            click("auth-show-register")
            type("auth-email-field", "ada@example.com")
            click("auth-register-submit")
            compare(find("auth-password-error").text, "Enter your password.")
            compare(authTest.calls.indexOf("signUp"), -1)
        }

        function test_3_theCodeFromTheMailSignsIn() {
            authTest.signUpNeedsCode("ada@example.com")
            type("auth-password", "secret12")
            click("auth-register-submit")
            tryVerify(() => find("auth-code-field").visible)
            compare(find("auth-resend-email").label, "Resend code in 60s")
            authTest.advance(1200)
            tryCompare(find("auth-resend-email"), "label", "Resend code in 59s")
            verify(!find("auth-resend-email").pressable)
            authTest.screenshot(page, "sign_in_code")

            // A wrong code: the failure under the field, the field emptied.
            type("auth-code-field", "000000")
            verify(authTest.pending("verifySignupCode"))
            compare(find("auth-code-field-input").readOnly, true)  // read-only while verifying
            authTest.failSession("verifySignupCode", "invalidCode")
            tryCompare(find("auth-code-field-error"), "text", "That code is wrong or has expired. Check your email for the newest code.")
            compare(find("auth-code-field-input").text, "")

            // A pasted "123 456" keeps its digits and submits.
            find("auth-code-field-input").forceActiveFocus()
            find("auth-code-field-input").insert(0, "123 456")
            find("auth-code-field").edited()
            compare(authTest.lastCode(), "123456")
            authTest.answerSession("verifySignupCode", "u1")
            tryVerify(() => find("auth-loading").visible)  // signed in: the page gives way to the app
        }

        function test_4_theCountdownEndsByItselfAndASwitchAsksFirst() {
            authTest.signOutNow()
            // Signed out again: the form is back in the mode it was left in.
            tryVerify(() => find("auth-register-submit") !== null && find("auth-register-submit").visible)
            authTest.signUpNeedsCode("grace@example.com")
            type("auth-email-field", "grace@example.com")
            type("auth-password", "secret12")
            click("auth-register-submit")
            tryVerify(() => find("auth-resend-email").visible)
            authTest.advance(58800)
            tryCompare(find("auth-resend-email"), "label", "Resend code in 2s")  // 1.2 s left counts 2
            authTest.advance(1200)
            tryCompare(find("auth-resend-email"), "label", "Resend code")
            verify(find("auth-resend-email").pressable)

            // Another account's unsynced changes: the form asks before opening.
            authTest.setNeedsConfirmation(true)
            type("auth-code-field", "123456")
            authTest.answerSession("verifySignupCode", "u2")
            const dialog = findChild(root.Window.window.contentItem, "auth-switch-dialog")
            tryVerify(() => dialog && dialog.visible)
            compare(findChild(dialog, "auth-switch-confirm").label, "Remove and sign in")
            authTest.setNeedsConfirmation(false)
            mouseClick(findChild(dialog, "auth-switch-confirm"))
            tryVerify(() => !dialog.visible)
            tryVerify(() => find("auth-loading").visible)
        }
    }
}
