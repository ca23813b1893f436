import QtQuick
import Velmo.Ui

// The bottom line of a floating panel: key hints (or other content) on the
// left, an optional action on the right.
Item {
    id: footer
    property var hints: []          // [{keys: [...], label}]
    property Component content: null
    property Component action: null

    implicitHeight: Math.max(hintFlow.implicitHeight, actionLoader.height, contentLoader.height) + 20
    implicitWidth: 320

    Rectangle { width: parent.width; height: 1; color: Theme.colors.borderSubtle }

    Loader {
        id: contentLoader
        x: 16; y: 10
        width: footer.width - 16 - (footer.action ? 12 + actionLoader.width + 12 : 16)
        sourceComponent: footer.content
    }
    Flow {
        id: hintFlow
        visible: !footer.content
        x: 16; y: 10
        width: contentLoader.width
        spacing: 14
        Accessible.ignored: true
        Repeater {
            model: footer.content ? [] : footer.hints
            KeyHint { required property var modelData; keys: modelData.keys; label: modelData.label }
        }
    }
    Loader {
        id: actionLoader
        anchors.right: parent.right; anchors.rightMargin: 12
        y: 10
        sourceComponent: footer.action
    }
}
