import QtQuick
import QtTest
import Velmo.Ui

Item {
    id: root
    width: 1400
    height: 600
    property int gutterPresses: 0

    PageContainer {
        id: page
        anchors.fill: parent
        windowWidth: 1400
        mode: "singleChildScrollable"
        reportsGutters: true
        onGutterPressed: root.gutterPresses++
        Rectangle { id: tall; width: parent.width; height: 2000; color: "transparent" }
    }

    FadeIndexedStack {
        id: stack
        width: 100; height: 100
        StackBranch { id: first; Item { id: insideFirst } }
        StackBranch { id: second }
    }

    OnboardingStepIndicator { id: indicator; stepIndex: 0; stepCount: 4 }

    TestCase {
        name: "Pages"
        when: windowShown

        function test_gutterPressesAndWheelScrolling() {
            compare(page.gutter, 124)
            mouseClick(page, 60, 300)
            mouseClick(page, 1400 - 60, 300)
            mouseClick(page, 700, 300)                  // the content column: no gutter press
            compare(root.gutterPresses, 2)
            KitRules.reducedMotion = true
            mouseWheel(page, 60, 300, 0, -120)          // over the gutter: the page scrolls
            tryVerify(() => page.scrollView.contentY > 0)
            KitRules.reducedMotion = false
        }

        function test_hiddenBranchesReadHidden() {
            KitRules.reducedMotion = true
            verify(KitScopes.branchVisible(insideFirst))
            stack.index = 1
            verify(!KitScopes.branchVisible(insideFirst))
            verify(!first.visible)
            verify(second.visible)
            verify(KitScopes.branchVisible(root))     // outside any branch
            KitRules.reducedMotion = false
        }

        function test_indicatorReadsTheStep() {
            compare(indicator.Accessible.name, "Step 1 of 4")
        }
    }
}
