import QtQuick
import QtTest
import Velmo.Ui

Item {
    id: root
    width: 600
    height: 500

    Component { id: shortBlock; Rectangle { objectName: "short"; implicitHeight: 40; color: "red" } }
    Component { id: tallBlock; Rectangle { objectName: "tall"; implicitHeight: 100; color: "blue" } }

    AnimatedSizeFade {
        id: sizeFade
        width: 200
        sizeDuration: 120
        sizeReverseDuration: 60
        fadeInDuration: 120
        fadeOutDuration: 60
        content: shortBlock
    }

    Component { id: stepOne; Rectangle { objectName: "step-one"; implicitHeight: 50 } }
    Component { id: stepTwo; Rectangle { objectName: "step-two"; implicitHeight: 50 } }

    OnboardingStepTransition {
        id: steps
        y: 200
        width: 300
        stepIndex: 2
        step: stepOne
    }

    Component { id: freshSteps; OnboardingStepTransition { stepIndex: 5; step: stepOne } }

    TestCase {
        name: "Transitions"
        when: windowShown

        function cleanup() { KitRules.reducedMotion = false }

        // The loaders that hold the shown and the leaving content.
        function asArray(list) { const all = []; for (let i = 0; i < list.length; ++i) all.push(list[i]); return all }
        function slots(item) { return asArray(item.children).filter(child => child.sourceComponent !== undefined) }
        function slotShowing(item, name) { return slots(item).find(slot => slot.item && slot.item.objectName === name) }
        function animations(item) { return asArray(item.resources).filter(r => r.duration !== undefined && r.to !== undefined) }

        function test_sizeFadeCrossFadesWhileTheSizeFollows() {
            KitRules.reducedMotion = true
            sizeFade.content = shortBlock
            KitRules.reducedMotion = false
            compare(sizeFade.implicitHeight, 40)
            sizeFade.content = tallBlock
            // Both contents are there: the new one starts transparent, the old one opaque.
            compare(slotShowing(sizeFade, "tall").opacity, 0)
            compare(slotShowing(sizeFade, "short").opacity, 1)
            verify(sizeFade.implicitHeight < 100)
            tryCompare(sizeFade, "implicitHeight", 100)
            tryVerify(() => !slotShowing(sizeFade, "short"))      // the old content goes when faded out
            tryCompare(slotShowing(sizeFade, "tall"), "opacity", 1)
            sizeFade.content = shortBlock                         // shrinking
            tryCompare(sizeFade, "implicitHeight", 40)
            tryVerify(() => !slotShowing(sizeFade, "tall"))
        }

        function test_sizeFadeWithReducedMotionChangesAtOnce() {
            KitRules.reducedMotion = true
            sizeFade.content = shortBlock
            sizeFade.content = tallBlock
            compare(sizeFade.implicitHeight, 100)
            compare(slots(sizeFade).filter(slot => slot.item).length, 1)
            compare(slotShowing(sizeFade, "tall").opacity, 1)
        }

        // Stops the step animations and puts both steps at a moment of them:
        // `enter` of the entering step and `leave` of the leaving one, 0 to 1.
        function freezeSteps(enter, leave) {
            const [entering, leaving] = animations(steps).sort((x, y) => y.to - x.to)
            entering.stop(); leaving.stop()
            entering.target.progress = enter
            leaving.target.progress = 1 - leave
            return { entering: entering.target, leaving: leaving.target,
                     enterDuration: entering.duration, leaveDuration: leaving.duration }
        }

        function test_stepsMoveInTheDirectionOfTravel_data() {
            return [
                { tag: "forward", from: 2, to: 3, drop: -12, slide: 8, motion: true },
                { tag: "back", from: 3, to: 2, drop: 12, slide: -8, motion: true },
                { tag: "reduced motion", from: 2, to: 3, drop: 0, slide: 0, motion: false },
            ]
        }
        function test_stepsMoveInTheDirectionOfTravel(data) {
            KitRules.reducedMotion = true
            steps.stepIndex = data.from
            steps.step = steps.step === stepOne ? stepTwo : stepOne
            KitRules.reducedMotion = !data.motion
            steps.stepIndex = data.to
            const next = steps.step === stepOne ? stepTwo : stepOne
            steps.step = next
            const start = freezeSteps(0, 0)
            compare(start.enterDuration, data.motion ? 360 : 120)
            compare(start.leaveDuration, data.motion ? 140 : 120)
            compare(start.entering.item.objectName, next === stepOne ? "step-one" : "step-two")
            fuzzyCompare(start.entering.opacity, 0, 0.01)
            fuzzyCompare(start.entering.y, data.drop, 0.01)
            fuzzyCompare(start.leaving.opacity, 1, 0.01)
            fuzzyCompare(start.leaving.y, 0, 0.01)
            verify(!start.leaving.enabled)                       // the leaving step takes no pointer
            if (data.motion) {
                // Nothing moves in the first 80 ms of 360.
                const waiting = freezeSteps(80 / 360, 0.5)
                fuzzyCompare(waiting.entering.opacity, 0, 0.01)
                fuzzyCompare(waiting.entering.y, data.drop, 0.01)
            } else {
                fuzzyCompare(freezeSteps(0.5, 0.5).entering.opacity, 0.5, 0.001)
            }
            const end = freezeSteps(1, 1)
            fuzzyCompare(end.entering.opacity, 1, 0.01)
            fuzzyCompare(end.entering.y, 0, 0.01)
            fuzzyCompare(end.leaving.opacity, 0, 0.01)
            fuzzyCompare(end.leaving.y, data.slide, 0.01)
        }

        function test_theFirstChangeCountsFromTheStepShownFirst() {
            const fresh = freshSteps.createObject(root)
            fresh.stepIndex = 4
            fresh.step = stepTwo
            verify(!fresh.forward)
            fresh.destroy()
        }
    }
}
