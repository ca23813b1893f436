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
        Rectangle {
            id: tall; width: parent.width; height: 2000; color: "transparent"
            Item {
                Item {
                    id: deepReader
                    property int updates: 0
                    readonly property string seenMode: PageContainerScope.mode
                    readonly property real seenInset: PageContainerScope.horizontalInset
                    PageContainerScope.onChanged: updates++
                }
            }
            PageContainer {
                id: innerPage
                width: 300; height: 200
                windowWidth: 600
                mode: "constrained"
                Item { id: innerReader; readonly property string seenMode: PageContainerScope.mode
                       readonly property real seenInset: PageContainerScope.verticalInset }
            }
        }
    }
    Item { id: outsideReader; readonly property bool inPage: PageContainerScope.present
           readonly property string seenMode: PageContainerScope.mode }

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

        function test_viewsInsideReadThePageScope() {
            compare(deepReader.seenMode, "singleChildScrollable")
            compare(deepReader.seenInset, 40)
            compare(deepReader.PageContainerScope.verticalInset, 32)
            compare(deepReader.PageContainerScope.maxContentWidth, 1152)
            // The nearest page wins.
            compare(innerReader.seenMode, "constrained")
            compare(innerReader.seenInset, 24)
            // Changes reach the readers; values that stay the same do not.
            const before = deepReader.updates
            page.windowWidth = 1300                      // still 40 and 32
            compare(deepReader.updates, before)
            page.windowWidth = 700
            compare(deepReader.seenInset, 24)
            page.mode = "constrained"
            compare(deepReader.seenMode, "constrained")
            compare(deepReader.updates, before + 2)
            page.mode = "singleChildScrollable"
            page.windowWidth = 1400
            // Outside any page: absent and empty; moved into one, it reads it.
            verify(!outsideReader.inPage)
            compare(outsideReader.seenMode, "")
            outsideReader.parent = tall
            verify(outsideReader.inPage)
            compare(outsideReader.seenMode, "singleChildScrollable")
            outsideReader.parent = root
            verify(!outsideReader.inPage)
        }

        function test_indicatorReadsTheStep() {
            compare(indicator.Accessible.name, "Step 1 of 4")
        }
    }
}
