import QtQuick
import Velmo.Ui

// Back button, step indicator and next button of an onboarding step.
Item {
    id: footer
    property int stepIndex: 0
    property int stepCount: 1
    property bool canGoBack: true
    property bool canGoNext: true
    property string backLabel: "Back"
    property string nextLabel: "Next"
    property bool showIndicator: true
    signal back()
    signal next()

    implicitHeight: 28
    readonly property real sideWidth: (width - (showIndicator ? indicator.width : 0)) / 2

    Item {
        id: backButton
        objectName: "onboarding-back"
        width: backRow.implicitWidth; height: 28
        opacity: footer.canGoBack ? 1 : 0
        enabled: footer.canGoBack
        activeFocusOnTab: footer.canGoBack
        Accessible.role: Accessible.Button
        Accessible.name: footer.backLabel
        Accessible.ignored: !footer.canGoBack
        Behavior on opacity { enabled: !KitRules.reducedMotion; NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        readonly property bool active: backArea.containsMouse || backArea.pressed || activeFocus
        Row {
            id: backRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            VectorIcon { icon: Icons.glyph("arrow-left"); size: 16; color: backButton.active ? Theme.colors.textPrimary : Theme.colors.textTertiary }
            AppText { text: footer.backLabel; textStyle: Theme.text.bodyText; color: backButton.active ? Theme.colors.textPrimary : Theme.colors.textTertiary }
        }
        MouseArea { id: backArea; anchors.fill: parent; hoverEnabled: true; onClicked: footer.back() }
        Keys.onReturnPressed: footer.back()
        Keys.onSpacePressed: footer.back()
    }
    OnboardingStepIndicator {
        id: indicator
        visible: footer.showIndicator
        stepIndex: footer.stepIndex
        stepCount: footer.stepCount
        x: footer.sideWidth
        anchors.verticalCenter: parent.verticalCenter
    }
    Item {
        id: nextButton
        objectName: "onboarding-primary"
        anchors.right: parent.right
        width: nextText.implicitWidth; height: 28
        opacity: footer.canGoNext ? 1 : 0
        enabled: footer.canGoNext
        activeFocusOnTab: footer.canGoNext
        Accessible.role: Accessible.Button
        Accessible.name: footer.nextLabel
        Behavior on opacity { enabled: !KitRules.reducedMotion; NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        AppText {
            id: nextText
            anchors.verticalCenter: parent.verticalCenter
            text: footer.nextLabel
            textStyle: Theme.text.bodyText
            font.weight: 500
            color: nextArea.containsMouse || nextArea.pressed || nextButton.activeFocus ? Theme.colors.textPrimary : Theme.colors.textSecondary
        }
        MouseArea { id: nextArea; anchors.fill: parent; hoverEnabled: true; onClicked: footer.next() }
        Keys.onReturnPressed: footer.next()
        Keys.onSpacePressed: footer.next()
    }
}
