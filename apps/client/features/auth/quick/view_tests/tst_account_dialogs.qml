import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.Auth

// The claim and delete dialogs over an unclaimed account, then a claimed one.
Item {
    id: root
    width: 900; height: 760

    ClaimAccountDialog { id: claim }
    DeleteAccountDialog { id: remove; onClaimInstead: claim.open() }

    TestCase {
        name: "AccountDialogs"
        when: windowShown

        function find(parent, name) { return findChild(parent, name) }
        function type(parent, name, text) {
            const input = find(parent, name + "-input")
            mouseClick(input)
            keySequence("Ctrl+A")
            for (const ch of text) keyClick(ch)
        }

        function test_1_anUnclaimedAccountOffersClaimInsteadOfAPassword() {
            authTest.restore("anon", true)
            remove.open(0)
            verify(!find(remove, "auth-delete-account-password").visible)
            verify(!find(remove, "auth-delete-account-unsynced").visible)  // nothing waits to sync
            verify(find(remove, "auth-delete-account-claim").visible)
            mouseClick(find(remove, "auth-delete-account-claim"))
            verify(!remove.visible)
            verify(claim.visible)
        }

        function test_2_anInvalidAddressSendsNothingThenTheCodeClaimsTheSameUser() {
            type(claim, "auth-claim-email", "not an address")
            type(claim, "auth-claim-password", "secret12")
            mouseClick(find(claim, "auth-claim-submit"))
            compare(find(claim, "auth-claim-email-error").text, "Enter a valid email address.")
            compare(authTest.calls.indexOf("claimWithEmail"), -1)

            type(claim, "auth-claim-email", "ada@example.com")
            mouseClick(find(claim, "auth-claim-submit"))
            verify(authTest.calls.indexOf("claimWithEmail") >= 0)
            authTest.answerNoSession("claimWithEmail")
            tryVerify(() => find(claim, "auth-code-field").visible)
            authTest.screenshot(claim, "claim_account")
            type(claim, "auth-code-field", "123456")
            authTest.answerClaimCode("anon", "ada@example.com")
            tryVerify(() => !claim.visible)  // claimed: the dialog closes by itself
            compare(Auth.unclaimed, false)
        }

        function test_3_aWrongPasswordKeepsTheAccountAndOffersTryAgain() {
            remove.open(3)
            verify(find(remove, "auth-delete-account-unsynced").visible)
            const submit = find(remove, "auth-delete-account-submit")
            compare(submit.pressable, false)  // an empty password deletes nothing
            type(remove, "auth-delete-account-password", "wrong")
            compare(submit.pressable, true)
            mouseClick(submit)
            authTest.failSession("signIn", "invalidCredentials")
            tryCompare(find(remove, "auth-delete-account-notice"), "text", "That password isn’t right. Nothing was deleted.")
            compare(submit.label, "Try again")
            verify(remove.visible)
            compare(authTest.calls.indexOf("deleteAccount"), -1)
            authTest.screenshot(remove, "delete_account")
        }
    }
}
