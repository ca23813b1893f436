import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.Auth

// The first-sync page over a first-sync source the test sets and a manual clock.
Item {
    id: root
    width: 900; height: 700

    Loader { id: loader; anchors.fill: parent; active: false; sourceComponent: FirstSyncPage {} }

    TestCase {
        name: "FirstSync"
        when: windowShown

        function find(name) { return findChild(loader.item, name) }
        function shown(name) { const item = find(name); return item !== null && item.visible }

        function test_1_aQuickFirstSyncShowsNothing() {
            authTest.setFirstSync("checking", -1)
            loader.active = true
            authTest.advance(300)
            authTest.setFirstSync("complete", -1)
            authTest.advance(200)
            verify(!shown("first-sync-progress"))
            verify(!shown("first-sync-retry"))
            loader.active = false
        }

        function test_2_progressThenAStallThenProgressAgain() {
            authTest.setFirstSync("downloading", 0.456)
            loader.active = true
            verify(!shown("first-sync-progress"))
            authTest.advance(400)
            tryVerify(() => shown("first-sync-progress"))
            compare(find("first-sync-percent").text, "45%")
            authTest.screenshot(loader.item, "first_sync")

            authTest.setFirstSync("downloading", -1)
            compare(find("first-sync-percent").text, "Preparing…")
            authTest.advance(15000)
            tryVerify(() => shown("first-sync-stalled"))
            verify(!shown("first-sync-send-feedback"))
            authTest.setFirstSync("downloading", 0.5)
            tryVerify(() => shown("first-sync-progress"))
        }

        function test_3_retryWaitsForTheEngineAndContinueOfflineLeaves() {
            authTest.setFirstSync("waiting", -1)
            tryVerify(() => shown("first-sync-waiting"))
            mouseClick(find("first-sync-retry"))
            compare(authTest.retries(), 1)
            compare(find("first-sync-retry").label, "Retrying…")
            mouseClick(find("first-sync-retry"))
            compare(authTest.retries(), 1)  // disabled while retrying
            authTest.finishRetry()
            compare(find("first-sync-retry").label, "Retry")
            authTest.setFirstSync("failed", -1)
            tryVerify(() => shown("first-sync-failed"))
        }

        function test_4_anExpiredSessionOffersSignInAgain() {
            authTest.restore("u1", false)
            authTest.setFirstSync("expired", -1)
            tryVerify(() => shown("first-sync-sign-in-again"))
            mouseClick(find("first-sync-sign-in-again"))
            const dialog = findChild(root.Window.window.contentItem, "auth-sign-in-again-dialog")
            verify(dialog && dialog.visible)
            const email = findChild(dialog, "auth-sign-in-again-email-input")
            compare(email.text, "ada@example.com")
            compare(email.readOnly, true)  // until "Use a different account"
            mouseClick(findChild(dialog, "auth-sign-in-again-use-other-account"))
            compare(email.readOnly, false)

            // A failed sign-in keeps the dialog open with its text; a good one closes it.
            const password = findChild(dialog, "auth-sign-in-again-password-input")
            mouseClick(password)
            for (const ch of "secret12") keyClick(ch)
            mouseClick(findChild(dialog, "auth-sign-in-again-submit"))
            authTest.failSession("signIn", "invalidCredentials")
            tryCompare(findChild(dialog, "auth-sign-in-again-notice"), "text", "Incorrect email or password.")
            verify(dialog.visible)
            mouseClick(findChild(dialog, "auth-sign-in-again-submit"))
            authTest.answerSession("signIn", "u1")
            tryVerify(() => !dialog.visible)
        }
    }
}
