import QtQuick
import Velmo.Ui

// One onboarding step: title, body and content.
Column {
    id: layout
    property string title: ""
    property string body: ""
    default property alias content: contentSlot.data
    width: parent ? parent.width : 440

    AppText {
        visible: layout.title.length > 0
        width: parent.width
        text: layout.title
        textStyle: Theme.text.headingMedium
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: layout.title.length > 0 && layout.body.length > 0 ? 10 : 0 }
    AppText {
        visible: layout.body.length > 0
        width: parent.width
        text: layout.body
        textStyle: Theme.text.leadText
        color: Theme.colors.textSecondary
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: contentSlot.children.length > 0 && (layout.title.length > 0 || layout.body.length > 0) ? 24 : 0 }
    Item { id: contentSlot; width: parent.width; height: childrenRect.height }
}
