import QtQuick
import Velmo.Ui
import Velmo.Features.Pickers

// "Get Info...": one task's home, history, timing and contents, read-only,
// and "Copy Task Details". Shown in a floating panel by the host's `openTaskInfo`.
Item {
    id: frame
    property alias taskId: info.taskId
    property alias today: info.today
    readonly property alias logic: info
    signal closeRequested()

    implicitWidth: 480
    implicitHeight: sheet.implicitHeight + 40

    TaskInfoModel { id: info }

    Column {
        id: sheet
        x: 20; y: 20
        width: frame.width - 40
        spacing: 8

        Item {
            width: sheet.width
            height: titleColumn.height
            Column {
                id: titleColumn
                width: parent.width - 32
                spacing: 4
                AppText {
                    objectName: "task-info-title"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: info.state === "missing" ? "This task is no longer available." : info.title
                    textStyle: Theme.text.headingMedium
                    color: Theme.colors.textPrimary
                }
                Row {
                    spacing: 6
                    visible: info.state === "ready"
                    VectorIcon {
                        objectName: "task-info-" + info.locationIcon + "-icon"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: Icons.glyph(info.locationIcon === "project" ? "circle-dashed"
                                          : info.locationIcon === "area" ? "box" : "inbox")
                        size: 14
                        color: Theme.colors.textSecondary
                    }
                    AppText {
                        width: sheet.width - 60
                        elide: Text.ElideRight
                        text: info.location
                        textStyle: Theme.text.smallText
                        color: Theme.colors.textSecondary
                    }
                }
            }
            Item {
                objectName: "task-info-close-button"
                anchors.right: parent.right
                width: 28; height: 28
                VectorIcon { anchors.centerIn: parent; icon: Icons.glyph("x"); size: 16; color: Theme.colors.textSecondary }
                MouseArea { anchors.fill: parent; onClicked: frame.closeRequested() }
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
            }
        }

        Repeater {
            model: info.sections
            delegate: Column {
                required property var modelData
                width: sheet.width
                spacing: 4
                Rectangle { width: parent.width; height: 1; color: Theme.colors.borderSubtle }
                AppText {
                    topPadding: 4
                    text: modelData.title
                    textStyle: Theme.text.eyebrowText
                    color: Theme.colors.textTertiary
                }
                Repeater {
                    model: modelData.rows
                    delegate: Row {
                        required property var modelData
                        width: sheet.width
                        AppText {
                            width: 100
                            text: modelData.label
                            textStyle: Theme.text.smallText
                            color: Theme.colors.textSecondary
                        }
                        AppText {
                            width: parent.width - 100
                            wrapMode: Text.WordWrap
                            text: modelData.value
                            textStyle: Theme.text.smallText
                            color: Theme.colors.textPrimary
                        }
                    }
                }
            }
        }

        Rectangle { width: sheet.width; height: 1; color: Theme.colors.borderSubtle }
        Item {
            width: sheet.width
            height: 32
            Rectangle {
                objectName: "task-info-copy-details-button"
                anchors.right: parent.right
                width: copyRow.implicitWidth + 24; height: 30; radius: 8
                color: copyArea.containsMouse ? Theme.colors.surfaceActive : Theme.colors.surfaceSunken
                Row {
                    id: copyRow
                    anchors.centerIn: parent
                    spacing: 6
                    VectorIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: Icons.glyph(info.copied ? "check" : "copy"); size: 14; color: Theme.colors.textPrimary
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: info.copyLabel
                        textStyle: Theme.text.smallTextStrong
                        color: Theme.colors.textPrimary
                    }
                }
                MouseArea { id: copyArea; anchors.fill: parent; hoverEnabled: true; enabled: info.state === "ready"; onClicked: info.copy() }
                Accessible.role: Accessible.Button
                Accessible.name: info.copyLabel
            }
        }
    }
}
