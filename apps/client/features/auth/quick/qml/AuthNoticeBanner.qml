import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// The notice of a sign-in screen. Qt 6.4 announces no live region: a new
// message renames the alert item, which screen readers read out.
Rectangle {
    id: banner
    objectName: "auth-notice"
    property string kind: "info"
    property string message: ""
    property string actionLabel: ""
    property bool actionEnabled: true
    signal actionTriggered()
    readonly property bool isError: kind === "error"
    readonly property bool isSuccess: kind === "success"
    height: row.height + 20
    radius: 8
    color: isError ? Qt.rgba(Theme.colors.danger.r, Theme.colors.danger.g, Theme.colors.danger.b, 0.08)
         : isSuccess ? Qt.rgba(Theme.colors.success.r, Theme.colors.success.g, Theme.colors.success.b, 0.10)
         : Theme.colors.surfaceSunken
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message
    Row {
        id: row
        x: 12; y: 10
        width: parent.width - 24
        spacing: 10
        VectorIcon {
            icon: Icons.glyph(banner.isError ? "circle-alert" : banner.isSuccess ? "circle-check" : "info")
            size: 16
            color: banner.isError ? Theme.colors.danger : banner.isSuccess ? Theme.colors.success : Theme.colors.textSecondary
        }
        Column {
            width: parent.width - 26
            spacing: 4
            AppText {
                objectName: "auth-notice-text"
                width: parent.width
                text: banner.message
                textStyle: Theme.text.bodyText
                color: banner.isError ? Theme.colors.danger : Theme.colors.textPrimary
                wrapMode: Text.Wrap
            }
            AuthLinkButton {
                objectName: "auth-notice-action"
                visible: banner.actionLabel.length > 0
                label: banner.actionLabel
                underlined: true
                pressable: banner.actionEnabled
                tint: Theme.colors.textPrimary
                onClicked: banner.actionTriggered()
            }
        }
    }
}
