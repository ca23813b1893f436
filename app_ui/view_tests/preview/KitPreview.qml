import QtQuick
import Velmo.Ui

// A small page of the kit's controls, drawn by the screenshot test in both
// themes. Test material only: the application never loads it.
Rectangle {
    id: preview
    width: 760
    height: 520
    color: Theme.colors.surfaceCanvas
    property alias menu: menu
    property alias toasts: toasts
    property alias switchOn: switchOn

    Column {
        x: 24; y: 24
        spacing: 16
        width: 400

        AppText { text: "UI kit"; textStyle: Theme.text.headingMedium }
        HighlightedText { width: 300; sourceText: "Plan the café opening"; query: "cafe"; textStyle: Theme.text.bodyText
                          prefix: "Notes · "; prefixStyle: Theme.text.smallText; prefixColor: Theme.colors.textTertiary }
        Row {
            spacing: 6
            Tag { label: "Errands" }
            Tag { label: "Home"; variant: 2 }
            Tag { label: "Work" }
            TagGroup { tags: ["Later", "Ideas"]; overflowCount: 2; hiddenTags: ["a", "b"] }
        }
        Row {
            spacing: 12
            AppSegmentedControl { values: [0, 1, 2]; labels: ["List", "Board", "Calendar"]; selected: 1; segmentWidth: 72 }
            AppSwitch { id: switchOn; value: true; label: "Tags"; anchors.verticalCenter: parent.verticalCenter }
            AppSwitch { value: false; label: "Areas"; anchors.verticalCenter: parent.verticalCenter }
            AppSelect { value: "date"; label: "Group by"; options: [{ value: "date", label: "Date" }] }
        }
        Row {
            spacing: 8
            NeutralButton { width: 120; label: "Allow"; variant: "inverse" }
            NeutralButton { width: 120; label: "Deny" }
            TagColorDot { swatch: "sky"; size: 18; selected: true; anchors.verticalCenter: parent.verticalCenter }
            AppLogo { size: 32 }
        }
        KeyHint { keys: ["⌘", "K"]; label: "search" }
        OnboardingStepIndicator { stepIndex: 1; stepCount: 4 }
        DayStrip {
            width: 400
            titleBuilder: () => "December 2026"
            days: {
                const list = []
                for (let i = 0; i < 14; ++i)
                    list.push({ date: new Date(2026, 11, 14 + i), timing: i === 2 ? "today" : i < 2 ? "past" : "future",
                                selectable: true, marks: i % 3 === 0 ? [{ lines: ["2 tasks"] }] : [] })
                return list
            }
        }
    }

    AppMenu {
        id: menu
        x: 460; y: 24; width: 120; height: 28
        title: "Project"
        showCheckmarks: true
        entries: [
            { label: "Rename", icon: Icons.glyph("pencil"), shortcut: "⌘R" },
            { label: "Move to", submenu: [{ label: "Inbox" }] },
            { separator: true },
            { label: "Done", selected: true },
            { label: "Archived", enabled: false }
        ]
        Rectangle { anchors.fill: parent; radius: 6; color: Theme.colors.surfaceRaised; border.color: Theme.colors.borderDefault
            AppText { anchors.centerIn: parent; text: "Options"; textStyle: Theme.text.smallText } }
    }

    AppToastHost {
        id: toasts
        anchors.fill: parent
        anchors.topMargin: 300
        toasts: [{ id: "saved", tone: "success", title: "Task completed", message: "Moved to the Logbook.", actionLabel: "Undo" }]
    }
}
