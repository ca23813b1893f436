import QtQuick
import QtTest
import Velmo.Core

// Every destination of the app, opened through the real router in the real
// root view: each shows its page, or, while the page is not built yet, the
// fallback naming it. A missing page must be one of those later work brings.
Item {
    id: window
    width: 900
    height: 600

    AppRoot {
        id: root
        anchors.fill: parent
        controller: chromeController
        shell: signedInShell
    }

    TestCase {
        name: "AppRoutes"
        when: windowShown

        // Pages that later work adds; everything else must be registered.
        readonly property var pagesBuiltLater: [
            "InboxPage", "TodayPage", "TomorrowPage", "UpcomingPage", "DeadlinesPage", "AnytimePage", "SomedayPage",
            "LogbookPage", "ProjectPage", "AreaPage", "RecentlyDeletedPage", "AttachmentsPage",
            "SearchPalette", "TagResultsPage", "SmartListPage",
            "GeneralSettingsPage", "AppearanceSettingsPage", "TasksSettingsPage", "NotificationsSettingsPage",
            "CalendarSettingsPage", "ShortcutsSettingsPage", "SyncSettingsPage", "McpSettingsPage",
            "AboutSettingsPage", "ThingsImportFlowPage"
        ]

        function test_everyDestinationShowsItsPage_data() {
            return [
                { tag: "inbox", location: "/inbox", page: "InboxPage" },
                { tag: "today", location: "/today", page: "TodayPage" },
                { tag: "tomorrow", location: "/tomorrow", page: "TomorrowPage" },
                { tag: "upcoming", location: "/upcoming", page: "UpcomingPage" },
                { tag: "deadlines", location: "/deadlines", page: "DeadlinesPage" },
                { tag: "anytime", location: "/anytime", page: "AnytimePage" },
                { tag: "someday", location: "/someday", page: "SomedayPage" },
                { tag: "logbook", location: "/logbook", page: "LogbookPage" },
                { tag: "project", location: "/projects/p1", page: "ProjectPage" },
                { tag: "area", location: "/areas/a1", page: "AreaPage" },
                { tag: "search", location: "/search?from=%2Ftoday", page: "SearchPalette" },
                { tag: "recently-deleted", location: "/recently-deleted", page: "RecentlyDeletedPage" },
                { tag: "tag-results", location: "/tags/t1", page: "TagResultsPage" },
                { tag: "attachments", location: "/attachments", page: "AttachmentsPage" },
                { tag: "smart-list", location: "/smart-lists/s1", page: "SmartListPage" },
                { tag: "settings", location: "/settings", page: "GeneralSettingsPage" },
                { tag: "settings-appearance", location: "/settings/appearance", page: "AppearanceSettingsPage" },
                { tag: "settings-tasks", location: "/settings/tasks", page: "TasksSettingsPage" },
                { tag: "settings-notifications", location: "/settings/notifications", page: "NotificationsSettingsPage" },
                { tag: "settings-calendar", location: "/settings/calendar", page: "CalendarSettingsPage" },
                { tag: "settings-shortcuts", location: "/settings/shortcuts", page: "ShortcutsSettingsPage" },
                { tag: "settings-sync", location: "/settings/sync", page: "SyncSettingsPage" },
                { tag: "settings-mcp", location: "/settings/mcp", page: "McpSettingsPage" },
                { tag: "settings-about", location: "/settings/about", page: "AboutSettingsPage" },
                { tag: "things-import", location: "/things-import", page: "ThingsImportFlowPage" }
            ]
        }

        function test_everyDestinationShowsItsPage(data) {
            signedInShell.go(data.location)
            compare(signedInShell.routeError, "")
            compare(signedInShell.routePage, data.page)
            const fallback = findChild(root, "appErrorFallbackText")
            if (AppPages.source(data.page).toString().length > 0) {
                verify(fallback === null || !fallback.visible, data.page + " is registered but not shown")
            } else {
                verify(pagesBuiltLater.indexOf(data.page) >= 0, data.page + " is not built")
                tryVerify(() => findChild(root, "appErrorFallbackText") !== null)
                compare(findChild(root, "appErrorFallbackText").text, "Page not built: " + data.page)
            }
        }

        function test_anUnknownLocationShowsTheRoutingError() {
            signedInShell.go("/nowhere")
            tryVerify(() => findChild(root, "routeErrorPage") !== null)
            verify(findChild(root, "appErrorFallback") === null)
        }
    }
}
