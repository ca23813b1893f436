import QtQuick
import Velmo.Ui
import Velmo.Core

// The whole window: the title strip with the menus and the window buttons,
// then the start-up page, its failure, or the routed page with the toasts
// over it. `shell` is the app's AppShellObject (tests give a stand-in).
DesktopWindowChrome {
    id: root
    objectName: "appRoot"
    property var shell
    readonly property string phase: shell ? shell.startupPhase : "running"
    readonly property Item pageItem: pageLoader.item

    accessory: AppMenuBar {
        id: menuBar
        visible: root.phase === "done"
        menus: root.shell ? root.shell.menus : []
        onTriggered: (menu, item) => root.shell.triggerMenuItem(menu, item)
    }
    trailing: Row {
        objectName: "windowButtons"
        height: root.controller.captionHeight
        Repeater {
            model: [{ action: "minimize", glyph: "minus", name: "Minimize" },
                    { action: "zoom", glyph: root.controller.maximized ? "copy" : "square", name: "Zoom" },
                    { action: "close", glyph: "x", name: "Close" }]
            delegate: Rectangle {
                required property var modelData
                objectName: "windowButton-" + modelData.action
                width: 40; height: parent.height
                color: buttonArea.containsMouse ? (modelData.action === "close" ? Theme.colors.danger : Theme.colors.surfaceHover) : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: modelData.name
                VectorIcon {
                    anchors.centerIn: parent
                    icon: Icons.glyph(modelData.glyph)
                    size: 14
                    color: Theme.colors.textSecondary
                }
                MouseArea {
                    id: buttonArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: root.shell.windowAction(modelData.action)
                }
            }
        }
    }

    Rectangle {
        objectName: "canvas"
        anchors.fill: parent
        color: Theme.colors.surfaceCanvas

        // The sidebar toggle's slot in the title strip, between the two drag regions.
        Loader {
            objectName: "sidebarToggleSlot"
            z: 1
            x: 78
            y: Math.max(0, (root.controller.captionHeight - 28) / 2)
            active: root.phase === "done"
            source: active ? AppPages.source("SidebarToggle") : ""
        }

        Rectangle {
            id: titleArea
            objectName: "titleArea"
            anchors.left: parent.left
            anchors.right: parent.right
            height: root.controller.captionHeight
            color: Theme.colors.sidebarCanvas
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.colors.borderSubtle
            }
        }

        Item {
            id: body
            objectName: "body"
            anchors.top: titleArea.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            StartupPage {
                anchors.fill: parent
                visible: root.phase === "running"
                waitingFor: root.shell ? root.shell.startupWaitingFor : ""
                onQuitRequested: root.shell.quit(1)
            }
            StartupFailurePage {
                anchors.fill: parent
                visible: root.phase === "failed"
                reason: root.shell ? root.shell.failureReason : ""
                retryable: root.shell ? root.shell.failureRetryable : false
                onQuitRequested: root.shell.quit(1)
                onRetryRequested: root.shell.retry()
            }

            // The workspace's sidebar, when a feature registered one: beside
            // the page, as wide as it says (nothing outside the workspace).
            Loader {
                id: sidebarLoader
                objectName: "sidebarLoader"
                z: 1  // its narrow app bar stands over the page
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                active: root.phase === "done"
                source: active ? AppPages.source("WorkspaceSidebar") : ""
                width: item ? item.width : 0
            }

            Loader {
                id: pageLoader
                objectName: "pageLoader"
                anchors.left: sidebarLoader.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                active: root.phase === "done"
                readonly property string page: root.shell ? root.shell.routePage : ""
                readonly property url pageSource: page.length > 0 ? AppPages.source(page) : ""
                sourceComponent: root.shell && root.shell.routeError.length > 0 ? routeError
                               : pageSource.toString().length > 0 ? routedPage : notBuilt
            }
            Component {
                id: routedPage
                Loader {
                    source: pageLoader.pageSource
                    onStatusChanged: if (status === Loader.Error) sourceComponent = notBuilt
                }
            }
            Component {
                id: notBuilt
                AppErrorFallback {
                    pageName: pageLoader.page
                    onBackToApp: root.shell.goHome()
                }
            }
            Component {
                id: routeError
                RouteErrorPage { error: root.shell.routeError }
            }

            AppToastHost {
                z: 2
                anchors.fill: parent
                toasts: {
                    const list = root.shell ? root.shell.toasts : []
                    return list.map(t => Object.assign({}, t, t.actionLabel ? { action: () => root.shell.runToastAction(t.id) } : {}))
                }
                onDismissRequested: id => root.shell.dismissToast(id)
            }
        }
    }

    ResizeEdges {
        anchors.fill: parent
        controller: root.controller
        enabled: !root.controller.maximized
    }
}
