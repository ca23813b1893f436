import QtQuick
import Velmo.Ui

// A settings card: title and description, the control beside them (or below
// when stacked or narrower than 560 inside), an optional footer.
Item {
    id: card
    property string title: ""
    property string description: ""
    property bool stacked: false
    property Component control: null
    property Component footer: null
    readonly property real innerWidth: width - 32
    readonly property bool stacks: KitRules.settingsCardStacks(innerWidth, stacked)

    implicitHeight: surface.height + 12
    implicitWidth: 600

    Rectangle {
        id: surface
        width: card.width
        height: body.height + 28
        radius: 8
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 1; anchors.bottomMargin: -1; radius: 8; color: Theme.dark ? "#33000000" : "#0A000000" }

        Column {
            id: body
            x: 16; y: 14
            width: card.innerWidth
            Item {
                width: parent.width
                height: card.stacks ? texts.height + (controlLoader.item ? 12 + controlLoader.height * controlLoader.scale : 0)
                                    : Math.max(texts.height, controlLoader.height)
                Column {
                    id: texts
                    width: card.stacks || !controlLoader.item ? parent.width : parent.width - 16 - controlLoader.width
                    AppText { width: parent.width; text: card.title; textStyle: Theme.text.bodyTextStrong; wrapMode: Text.Wrap }
                    Item { width: 1; height: 3 }
                    AppText { width: parent.width; text: card.description; textStyle: Theme.text.smallText; color: Theme.colors.textSecondary; wrapMode: Text.Wrap }
                }
                Loader {
                    id: controlLoader
                    objectName: "settings-card-control"
                    sourceComponent: card.control
                    transformOrigin: Item.TopLeft
                    scale: card.stacks && item && item.implicitWidth > card.innerWidth ? card.innerWidth / item.implicitWidth : 1
                    x: card.stacks ? 0 : parent.width - width
                    y: card.stacks ? texts.height + 12 : 0
                }
            }
            Item { width: 1; height: card.footer ? 12 : 0 }
            Loader { width: parent.width; sourceComponent: card.footer }
        }
    }
}
