import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// One screen of the sign-in flow: the logo (stand-alone only), title,
// subtitle, the notice banner and the content. A failure that belongs to a
// field is shown under that field, never in the banner.
Item {
    id: frame
    property bool embedded: false
    property string title: ""
    property string subtitle: ""
    property string noticeKind: Auth.noticeKind
    property string noticeMessage: Auth.bannerMessage
    property string actionLabel: ""
    property bool actionEnabled: true
    signal actionTriggered()
    default property alias content: slot.data
    width: parent ? parent.width : 420
    implicitHeight: card.height

    Rectangle {
        id: card
        objectName: frame.embedded ? "" : "auth-card"
        width: parent.width
        height: column.height + (frame.embedded ? 0 : 56)
        radius: frame.embedded ? 0 : 14
        color: frame.embedded ? "transparent" : Theme.colors.surfaceRaised
        border.width: frame.embedded ? 0 : 1
        border.color: Theme.colors.borderSubtle
        Column {
            id: column
            x: frame.embedded ? 0 : 28
            y: frame.embedded ? 0 : 28
            width: parent.width - 2 * x
            spacing: 0
            AppLogo { visible: !frame.embedded; size: 32 }
            Item { visible: !frame.embedded; width: 1; height: 18 }
            AppText {
                width: parent.width
                text: frame.title
                textStyle: Theme.text.headingMedium
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: frame.subtitle.length > 0 ? 8 : 0 }
            AppText {
                visible: frame.subtitle.length > 0
                width: parent.width
                text: frame.subtitle
                textStyle: Theme.text.bodyText
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 20 }
            Item {
                width: parent.width
                height: banner.visible ? banner.height + 16 : 0
                clip: true
                Behavior on height { enabled: !KitRules.reducedMotion; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                AuthNoticeBanner {
                    id: banner
                    width: parent.width
                    visible: frame.noticeMessage.length > 0
                    kind: frame.noticeKind
                    message: frame.noticeMessage
                    actionLabel: frame.actionLabel
                    actionEnabled: frame.actionEnabled
                    onActionTriggered: frame.actionTriggered()
                }
            }
            Item { id: slot; width: parent.width; height: childrenRect.height }
        }
    }
}
