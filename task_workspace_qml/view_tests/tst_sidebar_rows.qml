import QtQuick
import QtTest
import Velmo.Ui
import Velmo.TaskWorkspace

Item {
    id: window
    width: 400
    height: 300

    WorkspaceFrameClock { id: clock; manual: true }

    Column {
        width: 300
        TaskWorkspaceSidebarRow { id: plainRow; width: 300; label: "Inbox" }
        TaskWorkspaceTreeRow {
            id: areaRow
            width: 300
            nodeId: "area-1"
            kind: "area"
            title: "Home"
            depth: 2
            hasChildren: true
            frameClock: clock
        }
        TaskWorkspaceTreeRow {
            id: projectRow
            width: 300
            nodeId: "p-1"
            kind: "project"
            title: "Garden"
            hasProgress: true
            completed: 2
            total: 5
            frameClock: clock
        }
        ProjectProgressPie { id: pie; completed: 0; total: 1; frameClock: clock }
        TaskWorkspaceSidebarQuickActions { id: quickActions; width: 300; selectedAction: "search" }
    }

    SignalSpy { id: taps; target: plainRow; signalName: "tapped" }
    SignalSpy { id: toggles; target: areaRow; signalName: "toggleExpanded" }
    SignalSpy { id: renames; target: areaRow; signalName: "renameSubmitted" }

    TestCase {
        name: "SidebarRows"
        when: windowShown

        function test_visual_states() {
            plainRow.isActive = true
            plainRow.isDropHighlighted = true
            compare(plainRow.visualState, "dropHighlighted")
            plainRow.isDropHighlighted = false
            plainRow.isActive = false
            mouseMove(plainRow, 20, 10)
            compare(plainRow.visualState, "hovered")
            plainRow.isDragActive = true
            compare(plainRow.visualState, "idle")
            plainRow.isDragActive = false
            plainRow.isEditing = true
            mouseClick(plainRow)
            compare(taps.count, 0)
            plainRow.isEditing = false
            mouseClick(plainRow)
            compare(taps.count, 1)
        }

        function test_a_collapsed_area_shows_its_icon_until_hovered() {
            mouseMove(window, 390, 290)
            const arrow = findChild(areaRow, "task-workspace-tree-expand-arrow")
            const icon = findChild(areaRow, "task-workspace-tree-node-icon")
            tryCompare(icon, "opacity", 1)
            compare(arrow.rotation, -90)
            mouseMove(areaRow, 150, 14)
            tryCompare(arrow, "opacity", 1)
            const button = findChild(areaRow, "task-workspace-tree-expand-button")
            mouseClick(button)
            compare(toggles.count, 1)
            verify(findChild(areaRow, "task-workspace-tree-hierarchy-guide:area-1") !== null)
            verify(findChild(areaRow, "task-workspace-tree-hierarchy-guide:area-1:2") !== null)
            compare(findChild(areaRow, "task-workspace-tree-hierarchy-guide:area-1:2").x, 28)
        }

        function test_a_project_with_counts_shows_its_pie() {
            const pieItem = findChild(projectRow, "task-workspace-tree-project-progress-pie:p-1")
            verify(pieItem !== null)
            compare(pieItem.shownFraction, 0.4)
        }

        function test_the_pie_moves_on_the_frame_clock() {
            compare(pie.shownFraction, 0)
            pie.completed = 1
            verify(pie.animating)
            clock.advance(130)
            verify(pie.shownFraction > 0.5 && pie.shownFraction < 1)
            clock.advance(200)
            compare(pie.shownFraction, 1)
            verify(!pie.animating)
        }

        function test_renaming_commits_the_new_title() {
            areaRow.isRenaming = true
            const field = findChild(areaRow, "task-workspace-tree-rename-field:area-1")
            verify(field !== null)
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Return)
            compare(renames.count, 1)
            compare(renames.signalArguments[0][1], "a")
            areaRow.isRenaming = false
        }

        function test_quick_action_tooltips_use_linux_keys() {
            const search = findChild(quickActions, "sidebar-search-button")
            const settings = findChild(quickActions, "sidebar-settings-button")
            compare(search.tooltipText, "Search  Ctrl+F")
            compare(settings.tooltipText, "Settings  Ctrl+,")
            verify(search.isSelected)
            verify(!settings.isSelected)
        }
    }
}
