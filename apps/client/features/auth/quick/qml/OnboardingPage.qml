import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// The four onboarding steps on the full-window canvas, with Back, the step
// indicator and the primary action in the footer.
Item {
    id: page
    objectName: "onboardingPage"
    focus: true
    readonly property string step: Onboarding.step
    readonly property bool formInEmailMode: step === "signIn" && Auth.status !== "authenticated" && signInForm.item && !signInForm.item.inChooser
    readonly property bool hasPrimary: step !== "signIn" || Auth.status === "authenticated"
    readonly property string primaryLabel: step === "community" ? "Skip" : "Next"

    function runPrimary() {
        if (!hasPrimary) return
        if (step === "community") Onboarding.finish()
        else Onboarding.next()
    }
    function runBack() {
        if (formInEmailMode) signInForm.item.showChooser()
        else Onboarding.back()
    }
    // Return runs the primary action unless a field or a button has the focus.
    function continueEnabled() {
        const focused = Window.activeFocusItem
        if (!hasPrimary) return false
        if (!focused || focused === page) return true
        const inTextField = focused.cursorPosition !== undefined
        return !inTextField && focused.Accessible.role !== Accessible.Button && focused.Accessible.role !== Accessible.Link
    }
    Keys.onReturnPressed: if (continueEnabled()) runPrimary()
    Keys.onEnterPressed: if (continueEnabled()) runPrimary()
    Component.onCompleted: forceActiveFocus()

    OnboardingCanvas {
        anchors.fill: parent
        footer: Auth.status === "initializing" ? null : footerComponent
        Item {
            width: parent.width
            height: Math.max(stepColumn.height, 1)
            visible: Auth.status !== "initializing"
            Column {
                id: stepColumn
                width: parent.width
                OnboardingStepLayout {
                    objectName: "onboarding-welcome"
                    visible: page.step === "welcome"
                    title: "Welcome to the Velmo beta"
                    body: "Velmo is a calm task app built for quiet focus. You are among the first to use it, so expect a few rough edges."
                    Column {
                        width: parent.width
                        spacing: 16
                        Repeater {
                            model: [
                                { title: "What’s been built", before: "See everything that has been implemented so far in the ", link: "changelog", key: "onboarding-welcome-changelog", which: "changelog" },
                                { title: "What’s next", before: "Follow what we are working on next on the ", link: "roadmap", key: "onboarding-welcome-roadmap", which: "roadmap" },
                                { title: "Your feedback", before: "Tell us what works and what doesn’t on the ", link: "feedback page", key: "onboarding-welcome-feedback", which: "feedback" }
                            ]
                            delegate: Column {
                                required property var modelData
                                width: parent.width
                                spacing: 2
                                AppText { text: modelData.title; textStyle: Theme.text.bodyTextStrong }
                                AppText {
                                    objectName: modelData.key
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    textFormat: Text.StyledText
                                    textStyle: Theme.text.bodyText
                                    color: Theme.colors.textSecondary
                                    text: modelData.before + "<a href=\"" + modelData.which + "\">" + modelData.link + " ↗</a>."
                                    linkColor: Theme.colors.textPrimary
                                    Accessible.role: Accessible.Link
                                    Accessible.name: modelData.link
                                    onLinkActivated: which => Onboarding.openLink(which)
                                    MouseArea { anchors.fill: parent; acceptedButtons: Qt.NoButton; cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor }
                                }
                            }
                        }
                    }
                }
                OnboardingStepLayout {
                    objectName: "onboarding-feedback"
                    visible: page.step === "feedback"
                    title: "Send feedback"
                    body: "Found a bug or have an idea? Annotate a screenshot, add a note, and send it from anywhere in Velmo."
                    onVisibleChanged: Onboarding.setFeedbackPractice(visible)
                    Column {
                        width: parent.width
                        spacing: 10
                        Row {
                            spacing: 6
                            AppText { text: "Press"; textStyle: Theme.text.bodyText; anchors.verticalCenter: parent.verticalCenter }
                            Repeater {
                                model: Onboarding.feedbackKeys
                                delegate: Kbd { required property string modelData; label: modelData; anchors.verticalCenter: parent.verticalCenter }
                            }
                            AppText { text: "to open feedback mode"; textStyle: Theme.text.bodyText; anchors.verticalCenter: parent.verticalCenter }
                        }
                        Repeater {
                            model: [["Annotate", "Draw directly on the screen and capture up to 5 screenshots."],
                                    ["Describe", "Add a quick note explaining what you saw."],
                                    ["Send", "Review and submit, or press Esc to cancel anytime."]]
                            delegate: AppText {
                                required property var modelData
                                width: parent.width
                                wrapMode: Text.Wrap
                                textStyle: Theme.text.bodyText
                                color: Theme.colors.textSecondary
                                text: "•  " + modelData[0] + " — " + modelData[1]
                            }
                        }
                    }
                }
                Item {
                    objectName: "onboarding-sign-in"
                    visible: page.step === "signIn"
                    width: parent.width
                    height: visible ? (Auth.status === "authenticated" ? signedIn.height : signInForm.height) : 0
                    Column {
                        id: signedIn
                        visible: Auth.status === "authenticated"
                        width: parent.width
                        spacing: 4
                        AppText { text: Auth.sessionEmail.length > 0 ? "You’re signed in as" : "You’re signed in"; textStyle: Theme.text.bodyText; color: Theme.colors.textSecondary }
                        AppText { visible: Auth.sessionEmail.length > 0; text: Auth.sessionEmail; textStyle: Theme.text.bodyTextStrong }
                    }
                    Loader {
                        id: signInForm
                        width: parent.width
                        active: page.step === "signIn" && Auth.status !== "authenticated"
                        sourceComponent: AuthForm {
                            embedded: true
                            subtitle: "An account keeps your tasks in sync across your devices. You can also continue without one."
                            allowsContinueWithoutAccount: true
                            showsOtherWaysToSignIn: false
                        }
                    }
                }
                OnboardingStepLayout {
                    objectName: "onboarding-community"
                    visible: page.step === "community"
                    title: "Join the community"
                    body: Onboarding.hasSubreddit || Onboarding.hasDiscord
                          ? "Velmo’s community lives on Reddit. Report bugs, suggest features, and see what’s coming next. Every post gets read."
                          : "Beta testers will gather here soon. You can finish setting up now."
                    Column {
                        visible: Onboarding.hasSubreddit || Onboarding.hasDiscord
                        width: parent.width
                        spacing: 8
                        AuthButton { objectName: "onboarding-community-discord"; visible: Onboarding.hasDiscord; kind: "secondary"; label: "Join the Discord"; onClicked: Onboarding.openLink("discord") }
                        AuthButton { objectName: "onboarding-community-subreddit"; visible: Onboarding.hasSubreddit; kind: "secondary"; label: "Join r/VelmoApp"; onClicked: Onboarding.openLink("subreddit") }
                    }
                }
            }
        }
    }
    Component {
        id: footerComponent
        OnboardingStepFooter {
            stepIndex: Onboarding.stepIndex
            stepCount: Onboarding.stepCount
            canGoBack: page.formInEmailMode || Onboarding.stepIndex > 0
            backLabel: page.formInEmailMode ? "Back to login methods" : "Back"
            showIndicator: !page.formInEmailMode
            canGoNext: page.hasPrimary
            nextLabel: page.primaryLabel
            onBack: page.runBack()
            onNext: page.runPrimary()
        }
    }
}
