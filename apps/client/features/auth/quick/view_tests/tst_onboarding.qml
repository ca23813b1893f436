import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.Auth

// The onboarding page with real keys: Return runs the primary action only
// outside fields and buttons; the e-mail form's Back returns to the methods.
Item {
    id: root
    width: 900; height: 760

    OnboardingPage { id: page; anchors.fill: parent }

    TestCase {
        name: "Onboarding"
        when: windowShown

        function find(name) {
            const all = []
            const walk = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === name && child.visible) all.push(child)
                    walk(child)
                }
            }
            walk(page)
            return all.length > 0 ? all[0] : null
        }

        function test_1_returnMovesOnOnlyOutsideFieldsAndButtons() {
            authTest.restore("", false)
            tryVerify(() => find("onboarding-welcome") !== null)
            page.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => find("onboarding-feedback") !== null)
            keyClick(Qt.Key_Enter)
            tryVerify(() => find("auth-continue-with-email") !== null)
            // No primary action on the sign-in step until signed in.
            keyClick(Qt.Key_Return)
            verify(find("auth-continue-with-email") !== null)

            mouseClick(find("auth-continue-with-email"))
            tryVerify(() => find("auth-email-field") !== null)
            compare(find("onboarding-back").Accessible.name, "Back to login methods")
            keyClick(Qt.Key_Return)  // in the e-mail field: nothing moves
            verify(find("auth-email-field") !== null)
            mouseClick(find("onboarding-back"))
            tryVerify(() => find("auth-continue-without-account") !== null)
            compare(find("onboarding-back").Accessible.name, "Back")
        }

        function test_2_startingWithoutAnAccountMovesOnAndSkipSavesOnce() {
            mouseClick(find("auth-continue-without-account"))
            authTest.answerAnonymous("anon")
            tryVerify(() => find("onboarding-community") !== null)
            verify(find("onboarding-community-subreddit") !== null)
            mouseClick(find("onboarding-community-subreddit"))
            compare(authTest.opened()[0], "https://www.reddit.com/r/VelmoApp/")
            verify(!authTest.onboardingCompleted())
            // Return on a button of the step runs that button, never Skip.
            find("onboarding-community-subreddit").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(authTest.opened().length, 2)
            verify(!authTest.onboardingCompleted())
            page.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(authTest.onboardingCompleted())
            mouseClick(find("onboarding-primary"))
            mouseClick(find("onboarding-primary"))
            verify(authTest.onboardingCompleted())
        }
    }
}
