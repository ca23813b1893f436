import QtQuick
import Velmo.Ui
import Velmo.Core

// Stands where a page could not be shown: names it and leads back to the
// app. The missing page is reported once per run.
Rectangle {
    id: fallback
    objectName: "appErrorFallback"
    property string pageName: ""
    signal backToApp()
    color: Theme.colors.surfaceCanvas

    Component.onCompleted: if (pageName.length > 0) AppPages.reportMissing(pageName)
    onPageNameChanged: if (pageName.length > 0) AppPages.reportMissing(pageName)

    Column {
        anchors.centerIn: parent
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: line.implicitWidth + 16
            height: line.implicitHeight + 8
            radius: 6
            color: Theme.colors.surfaceSunken
            AppText {
                id: line
                objectName: "appErrorFallbackText"
                anchors.centerIn: parent
                text: "Page not built: " + fallback.pageName
                textStyle: Theme.text.bodyText
                color: Theme.colors.textSecondary
                elide: Text.ElideRight
            }
        }
        BackToAppButton {
            objectName: "appErrorFallbackBack"
            anchors.horizontalCenter: parent.horizontalCenter
            onPressed: fallback.backToApp()
        }
    }
}
