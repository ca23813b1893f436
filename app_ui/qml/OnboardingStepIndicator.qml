import QtQuick
import Velmo.Ui

// One pill per step; the current one is long. Read as "Step 2 of 4".
Row {
    id: indicator
    property int stepIndex: 0
    property int stepCount: 1
    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: "Step " + (stepIndex + 1) + " of " + stepCount
    Repeater {
        model: indicator.stepCount
        Rectangle {
            required property int index
            height: 6; radius: 3
            width: index === indicator.stepIndex ? 16 : 6
            color: index === indicator.stepIndex ? Theme.colors.textSecondary : Theme.colors.borderSubtle
            Accessible.ignored: true
            Behavior on width { enabled: !KitRules.reducedMotion; NumberAnimation { duration: 240; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] } }
            Behavior on color { enabled: !KitRules.reducedMotion; ColorAnimation { duration: 240 } }
        }
    }
}
