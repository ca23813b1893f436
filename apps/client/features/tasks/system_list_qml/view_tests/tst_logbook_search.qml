import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.SystemLists

Item {
    id: root
    width: 600
    height: 300

    property var changes: []

    LogbookSearchBar {
        id: bar
        onChanged: text => { root.changes.push(text); bar.text = text }
    }
    LogbookResultCount { id: count; y: 200 }

    TestCase {
        name: "LogbookSearch"
        when: windowShown

        function init() {
            KitRules.reducedMotion = true
            bar.text = ""
            bar.open = false
            root.changes = []
        }

        function test_escapeClearsThenClosesAndFocusReturnsToTheToggle() {
            mouseClick(bar.toggle)
            verify(bar.open)
            tryVerify(() => bar.field.activeFocus)
            keyClick(Qt.Key_M)
            keyClick(Qt.Key_I)
            compare(root.changes, ["m", "mi"])           // every keystroke, no delay
            keyClick(Qt.Key_Escape)
            compare(bar.field.text, "")
            verify(bar.open)
            verify(bar.field.activeFocus)
            keyClick(Qt.Key_Escape)
            verify(!bar.open)
            verify(bar.toggle.activeFocus)
            compare(root.changes, ["m", "mi", ""])
        }

        function test_closingByTheToggleClearsTheSearch() {
            mouseClick(bar.toggle)
            tryVerify(() => bar.field.activeFocus)
            keyClick(Qt.Key_A)
            mouseClick(bar.toggle)
            verify(!bar.open)
            compare(root.changes, ["a", ""])
            mouseClick(bar.toggle)
            compare(bar.field.text, "")
        }

        function test_resultCountWordsItsNumber_data() {
            return [{ tag: "one", n: 1, scope: "", text: "1 result for “milk”" },
                    { tag: "none", n: 0, scope: "", text: "0 results for “milk”" },
                    { tag: "scoped", n: 12, scope: "last week", text: "12 results for “milk” in last week" }]
        }
        function test_resultCountWordsItsNumber(data) {
            count.count = data.n
            count.query = "milk"
            count.scope = data.scope
            compare(count.text, data.text)
            compare(count.Accessible.name, data.text)
        }
    }
}
