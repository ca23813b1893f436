import QtQuick
import Velmo.Ui

// A keyboard-driven picker: a query field, grouped result rows and key hints.
// It does no matching: `queryChanged(text)` goes to the caller, which sets
// new `groups` ([{id, title, items: [{id, title, subtitle, highlightStart,
// highlightEnd, icon, trailing, onSelected}]}]). Rows have fixed heights, so
// only the rows in view are built.
FocusScope {
    id: palette
    property var groups: []
    property string placeholder: ""
    property string fieldKey: "command-palette-field"
    property string emptyText: ""
    property bool fullHeight: false
    property var beforeActivate: null
    readonly property alias model: rows
    readonly property alias list: list
    readonly property alias field: field
    signal queryChanged(string text)
    signal announced(string text)

    implicitWidth: 640
    implicitHeight: column.implicitHeight

    CommandPaletteModel {
        id: rows
        groups: palette.groups
        onAnnounce: text => { palette.announced(text); announcer.text = text }
        onRevealRequested: {
            const target = rows.revealOffset(list.contentY, list.height)
            if (target >= 0) list.contentY = target
        }
        onActivateRequested: index => palette.activate(index)
    }

    function activate(index) {
        const item = rows.item(index)
        if (!item.onSelected) return
        if (palette.beforeActivate) palette.beforeActivate()
        item.onSelected()
    }

    Rectangle {
        anchors.fill: parent
        visible: palette.fullHeight
        color: Theme.colors.surfaceCanvas
        objectName: "command-palette-surface"
    }
    FloatingPanelSurface {
        anchors.fill: parent
        visible: !palette.fullHeight
        objectName: "command-palette-surface"
    }

    // Announcements for screen readers.
    Item {
        id: announcer
        property string text: ""
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Column {
        id: column
        width: palette.width

        Item {
            width: parent.width
            height: 52
            VectorIcon {
                x: 16; anchors.verticalCenter: parent.verticalCenter
                icon: Icons.glyph("search"); size: 18; color: Theme.colors.textTertiary
            }
            TextInput {
                id: field
                objectName: palette.fieldKey
                x: 16 + 18 + 10
                width: parent.width - x - 16
                anchors.verticalCenter: parent.verticalCenter
                focus: true
                font.family: Theme.text.bodyText.font.family
                font.pixelSize: 16
                color: Theme.colors.textPrimary
                selectionColor: Qt.alpha(Theme.colors.textPrimary, 0.12)
                clip: true
                Accessible.role: Accessible.EditableText
                Accessible.name: palette.placeholder
                onTextEdited: {
                    rows.queryChanged()
                    list.contentY = 0
                    palette.queryChanged(text)
                }
                Keys.onPressed: event => {
                    event.accepted = rows.handleKey(event.key, event.modifiers, field.preeditText.length > 0)
                }
                AppText {
                    visible: field.text.length === 0 && field.preeditText.length === 0
                    width: parent.width
                    text: palette.placeholder
                    font.family: Theme.text.bodyText.font.family
                    font.pixelSize: 16
                    color: Theme.colors.textTertiary
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
        }
        Rectangle {
            width: parent.width; height: 1
            color: Theme.colors.borderSubtle
            visible: rows.itemCount > 0 || palette.emptyText.length > 0
        }
        ListView {
            id: list
            objectName: "command-palette-list"
            width: parent.width
            visible: rows.itemCount > 0
            height: !visible ? 0
                    : palette.fullHeight ? Math.max(0, palette.height - 52 - 2 - 36 - 2)
                    : Math.min(rows.contentExtent, 420, 0.6 * (palette.Window.height > 0 ? palette.Window.height : 800))
            topMargin: 6; bottomMargin: 6
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: rows
            reuseItems: true
            delegate: Loader {
                id: entry
                required property bool heading
                required property string title
                required property var subtitle
                required property int itemIndex
                required property real extent
                required property string groupId
                required property var highlightStart
                required property var highlightEnd
                required property string semanticLabel
                width: list.width
                height: extent
                sourceComponent: heading ? headingRow : itemRow
                Component {
                    id: headingRow
                    AppText {
                        objectName: "command-palette-heading:" + entry.groupId
                        leftPadding: 10; rightPadding: 10; topPadding: 12; bottomPadding: 4
                        text: entry.title
                        textStyle: Theme.text.captionText
                        font.weight: 500
                        color: Theme.colors.textTertiary
                        elide: Text.ElideRight
                        Accessible.role: Accessible.Heading
                    }
                }
                Component {
                    id: itemRow
                    CommandPaletteRow {
                        title: entry.title
                        subtitle: entry.subtitle || ""
                        highlightStart: entry.highlightStart
                        highlightEnd: entry.highlightEnd
                        semanticLabel: entry.semanticLabel
                        highlighted: rows.highlighted === entry.itemIndex
                        rangeValid: rows.highlightRangeValid(entry.highlightStart, entry.highlightEnd, entry.title.length)
                        onHovered: rows.hoverItem(entry.itemIndex)
                        onActivated: palette.activate(entry.itemIndex)
                    }
                }
            }
        }
        AppText {
            visible: rows.itemCount === 0 && palette.emptyText.length > 0
            width: parent.width
            leftPadding: 16; rightPadding: 16; topPadding: 20; bottomPadding: 20
            horizontalAlignment: Text.AlignHCenter
            text: palette.emptyText
            textStyle: Theme.text.bodyText
            color: Theme.colors.textSecondary
            wrapMode: Text.Wrap
        }
        Rectangle { width: parent.width; height: 1; color: Theme.colors.borderSubtle }
        Item {
            width: parent.width; height: 36
            Accessible.ignored: true
            Row {
                x: 14; anchors.verticalCenter: parent.verticalCenter
                spacing: 16
                KeyHint { keys: ["↑", "↓"]; label: "navigate" }
                KeyHint { keys: ["↵"]; label: "open" }
                KeyHint { keys: ["esc"]; label: "close" }
            }
        }
    }
}
