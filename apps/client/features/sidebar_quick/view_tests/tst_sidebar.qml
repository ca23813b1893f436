import QtQuick
import QtTest
import Velmo.Ui
import Velmo.TaskWorkspace
import Velmo.Sidebar

Item {
    id: root
    width: 900
    height: 640

    WorkspaceSidebar {
        id: sidebar
        height: parent.height
    }

    function find(name) { return findChildByName(sidebar, name) }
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
        name: "Sidebar"
        when: windowShown

        function init() {
            fixture.go("/inbox")
            fixture.setSidebarVisible(true)
            verify(Sidebar.attached, "the fixture's sidebar")
            tryVerify(() => Sidebar.hasTree, 3000)
            tryVerify(() => find("sidebar-tree-row:project-acme") !== null, 3000)
            waitForRendering(sidebar)
        }

        function test_listsAndTreeComeFromStorage() {
            compare(Sidebar.shownLists.map(l => l.title), ["Today", "Upcoming"])
            compare(Sidebar.hiddenLists.map(l => l.title), ["Tomorrow", "Deadlines", "Anytime", "Someday", "Logbook"])
            compare(Sidebar.shownSmartLists.map(l => l.title), ["Focus", "Errands"])
            verify(find("system-list:inbox"))
            verify(find("sidebar-tree-row:project-loose"))
            verify(find("sidebar-tree-row:area-clients"))
            verify(find("sidebar-tree-row:project-acme"))
            compare(Sidebar.selectedIndex, 0)
        }

        function test_clickingRowsRoutes() {
            mouseClick(find("system-list:today"))
            compare(fixture.location, "/today")
            mouseClick(find("sidebar-tree-row:project-plan"))
            compare(fixture.location, "/projects/project-plan")
            compare(Sidebar.selectedIndex, -1)
            compare(Sidebar.selectedNodeId, "project-plan")
            mouseClick(find("system-list:inbox"))
            compare(fixture.location, "/inbox")
        }

        function test_selectingANodeRoutes() {
            Sidebar.selectNode("area-clients")
            compare(fixture.location, "/areas/area-clients")
        }

        function test_hiddenSelectedListMarksMore() {
            fixture.go("/anytime")
            verify(Sidebar.moreSelected)
            verify(find("sidebar-more").isActive)
        }

        function test_foldingAndKeys() {
            const work = find("sidebar-tree-row:area-work")
            work.forceActiveFocus()
            keyClick(Qt.Key_Left)
            tryVerify(() => find("sidebar-tree-row:project-plan") === null, 2000)
            wait(50)
            keyClick(Qt.Key_Right)
            tryVerify(() => find("sidebar-tree-row:project-plan") !== null, 2000)
            tryVerify(() => find("sidebar-tree-row:area-work").activeFocus, 2000)
            tryVerify(() => find("sidebar-tree-row:project-plan").height === 28, 2000)  // revealed
            wait(50)
            keyClick(Qt.Key_Down)
            tryVerify(() => find("sidebar-tree-row:area-clients").activeFocus, 2000)
            keyClick(Qt.Key_Return)
            compare(fixture.location, "/areas/area-clients")
        }

        function test_altArrowsReorderAreasInTheStore() {
            const rowY = id => find("sidebar-tree-row:" + id).mapToItem(null, 0, 0).y
            find("sidebar-tree-row:area-work").forceActiveFocus()
            keyClick(Qt.Key_Down, Qt.AltModifier)
            tryVerify(() => find("sidebar-tree-row:area-home") && rowY("area-home") < rowY("area-work"), 3000)
            // Back again, and the focus stays on the moved area.
            tryVerify(() => find("sidebar-tree-row:area-work").activeFocus, 2000)
            keyClick(Qt.Key_Up, Qt.AltModifier)
            tryVerify(() => rowY("area-work") < rowY("area-home"), 3000)
        }

        function test_renamingAProjectFromItsMenu() {
            const row = find("sidebar-tree-row:project-loose")
            mouseClick(row, 40, 14, Qt.RightButton)
            const entry = () => findChildByName(row.Window.window.contentItem, "sidebar-tree-context-menu-rename")
            tryVerify(() => entry() !== null, 2000)
            mouseClick(entry())
            tryCompare(Sidebar, "renamingNodeId", "project-loose")
            const field = () => findChildByName(sidebar, "task-workspace-tree-rename-field:project-loose")
            tryVerify(() => field() !== null, 2000)
            tryVerify(() => Window.activeFocusItem !== null && Window.activeFocusItem.selectedText !== undefined, 2000)
            keySequence("ctrl+a")
            for (const c of "Launch v2") keyClick(c)
            keyClick(Qt.Key_Return)
            const label = () => findChildByName(find("sidebar-tree-row:project-loose"), "sidebar-row-label")
            tryVerify(() => label() !== null && label().text === "Launch v2", 3000)
            compare(Sidebar.renamingNodeId, "")
            Sidebar.beginRename("project-loose")
            Sidebar.submitRename("project-loose", "Launch plan")
        }

        function test_draggingAShownListReordersIt() {
            const upcoming = find("system-list:upcoming")
            mousePress(upcoming, 40, 14)
            for (let dy = -4; dy >= -32; dy -= 4) mouseMove(upcoming, 40, 14 + dy, -1, Qt.LeftButton)
            mouseRelease(upcoming, 40, 14 - 32)
            compare(Sidebar.shownLists.map(l => l.title), ["Upcoming", "Today"])  // at once
            tryVerify(() => !Sidebar.placementsFailed, 2000)
            wait(100)
            compare(Sidebar.shownLists.map(l => l.title), ["Upcoming", "Today"])  // and stored
            Sidebar.moveShownList(1, 0)
            tryVerify(() => Sidebar.shownLists.map(l => l.title).join() === "Today,Upcoming", 2000)
            compare(fixture.location, "/inbox")  // a drag opens nothing
        }

        function test_hidingAListWritesThePlacement() {
            Sidebar.toggleList(1)
            compare(Sidebar.shownLists.map(l => l.title), ["Upcoming"])
            tryCompare(Sidebar, "placementsFailed", false)
            wait(100)
            compare(Sidebar.hiddenLists[0].title, "Today")
            Sidebar.toggleList(1)
            tryVerify(() => Sidebar.shownLists.map(l => l.title).join() === "Upcoming,Today", 2000)
            Sidebar.moveShownList(1, 0)
            tryVerify(() => Sidebar.shownLists.map(l => l.title).join() === "Today,Upcoming", 2000)
        }

        function test_resizeHandleSavesOnce() {
            const handle = find("sidebar-resize-handle")
            const start = Sidebar.railWidth
            const at = handle.mapToItem(root, 3, 100)
            mousePress(root, at.x, at.y)
            mouseMove(root, at.x + 20, at.y, -1, Qt.LeftButton)
            mouseMove(root, at.x + 40, at.y, -1, Qt.LeftButton)
            compare(Sidebar.railWidth, start + 40)
            compare(sidebar.width, start + 40)
            verify(fixture.storedWidth() !== start + 40)  // saved once, at the end
            mouseRelease(root, at.x + 40, at.y)
            compare(fixture.storedWidth(), start + 40)
            // Past the bounds: held at 400.
            const again = handle.mapToItem(root, 3, 100)
            mousePress(root, again.x, again.y)
            mouseMove(root, again.x + 300, again.y, -1, Qt.LeftButton)
            mouseRelease(root, again.x + 300, again.y)
            compare(fixture.storedWidth(), 400)
            compare(Sidebar.resizeCursor, "left")
            fixture.setStoredWidth(260)
        }

        function test_toggleHidesTheRail() {
            fixture.setSidebarVisible(false)
            tryCompare(sidebar, "width", 0, 2000)
            verify(!find("sidebar-resize-handle").visible)
        }

        function test_createMenuRunsCommands() {
            mouseClick(find("sidebar-create-button"))
            const entry = findChildByName(sidebar.Window.window.contentItem, "sidebar-create-new-area")
            verify(entry)
            mouseClick(entry)
            tryVerify(() => fixture.ranCommands().indexOf("NewAreaIntent") >= 0, 2000)
        }
    }
}
