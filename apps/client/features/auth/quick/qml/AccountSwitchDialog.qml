import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// Asks before a sign-in removes another account's data from this device. A
// click outside does not close it; closing without a choice answers false.
AuthDialog {
    id: dialog
    objectName: "auth-switch-dialog"
    property bool deletesUnclaimed: false
    property string email: ""
    signal answered(bool confirmed)
    dismissable: false
    title: deletesUnclaimed ? "Delete this account's Tasks?" : "Remove unsynced changes?"

    function open(deletes, address) {
        deletesUnclaimed = deletes
        email = address
        show()
    }
    function close(confirmed) {
        if (!visible) return
        hide()
        answered(confirmed)
    }

    Column {
        width: parent.width
        spacing: 18
        AppText {
            width: parent.width
            text: Auth.switchWarning(dialog.email, dialog.deletesUnclaimed)
            textStyle: Theme.text.bodyText
            color: Theme.colors.textSecondary
            wrapMode: Text.Wrap
        }
        Row {
            anchors.right: parent.right
            spacing: 12
            AuthLinkButton {
                objectName: "auth-switch-cancel"
                anchors.verticalCenter: parent.verticalCenter
                label: "Cancel"
                onClicked: dialog.close(false)
            }
            AuthButton {
                objectName: "auth-switch-confirm"
                width: 180
                kind: dialog.deletesUnclaimed ? "danger" : "primary"
                label: dialog.deletesUnclaimed ? "Delete and sign in" : "Remove and sign in"
                onClicked: dialog.close(true)
            }
        }
    }
}
