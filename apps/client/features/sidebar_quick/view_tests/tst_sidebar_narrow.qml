import QtQuick
import QtTest
import Velmo.Ui
import Velmo.TaskWorkspace
import Velmo.Sidebar

// Below 600 px: no rail, an app bar that opens the 260 px drawer, which
// closes before the page changes.
Item {
    id: root
    width: 520
    height: 600

    Item {
        id: host
        anchors.fill: parent
        WorkspaceSidebar { id: sidebar; height: parent.height }
    }

    function findChildByName(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = findChildByName(children[i], name)
            if (found) return found
        }
        return null
    }

    TestCase {
        name: "SidebarNarrow"
        when: windowShown

        function test_drawerOpensFromTheAppBarAndClosesOnARow() {
            fixture.go("/inbox")
            compare(sidebar.wide, false)
            compare(sidebar.width, 0)
            const bar = findChildByName(host, "sidebar-app-bar")
            verify(bar.visible)
            mouseClick(bar)
            tryVerify(() => sidebar.drawer.opened, 2000)
            compare(sidebar.drawer.width, 260)
            const today = findChildByName(sidebar.drawer.contentItem, "system-list:today")
            verify(today)
            mouseClick(today)
            compare(fixture.location, "/today")
            // Closing began before the page changed; it ends closed.
            tryVerify(() => !sidebar.drawer.visible, 2000)
        }
    }
}
