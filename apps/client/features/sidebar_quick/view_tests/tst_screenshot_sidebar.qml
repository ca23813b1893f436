import QtQuick
import QtTest
import Velmo.Ui
import Velmo.TaskWorkspace
import Velmo.Sidebar

// The sidebar over the fixture database (a child area, three projects, two
// smart lists) with a hidden list (Anytime) open, beside an empty page, in
// the light and the dark theme.
Rectangle {
    id: root
    width: 960
    height: 640
    color: Theme.colors.surfaceCanvas

    WorkspaceSidebar {
        id: sidebar
        height: parent.height
    }
    AppText {
        x: sidebar.width + 32
        y: 24
        text: "Anytime"
        textStyle: Theme.text.bodyTextStrong
        color: Theme.colors.textPrimary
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
        name: "SidebarScreenshot"
        when: windowShown

        function cleanup() { fixture.setDark(false) }

        function shoot(dark) {
            fixture.setDark(dark)
            fixture.go("/anytime")
            tryVerify(() => Sidebar.hasTree, 3000)
            tryVerify(() => findChildByName(sidebar, "sidebar-tree-row:project-acme") !== null, 3000)
            wait(400)  // the reveal and the rows settle
            waitForRendering(root)
            const image = grabImage(root)
            image.save(screenshotDir + "/sidebar_" + (dark ? "dark" : "light") + ".png")
            return image
        }

        function test_sidebarScreenshots() {
            for (const dark of [false, true]) {
                const image = shoot(dark)
                // The rail's surface, the divider at the rail's width and the selected row (More, for Anytime).
                compare(image.pixel(4, 4), Theme.colors.sidebarCanvas)
                compare(image.pixel(Sidebar.railWidth - 1, 300), Theme.colors.borderSubtle)
                compare(image.pixel(Sidebar.railWidth + 40, 300), Theme.colors.surfaceCanvas)
                const more = findChildByName(sidebar, "sidebar-more")
                const p = more.mapToItem(root, 3, more.height / 2)
                compare(image.pixel(p.x, p.y), Theme.colors.sidebarActive)
            }
        }
    }
}
