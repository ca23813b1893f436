import QtQuick
import Velmo.Ui

// The menu and popover colours of one appearance ("dark" or "light").
QtObject {
    property string appearance: "dark"
    readonly property bool light: appearance === "light"
    readonly property color surface: light ? Theme.colors.menuLightSurface : Theme.colors.menuDarkSurface
    readonly property color hover: light ? Theme.colors.menuLightHover : Theme.colors.menuDarkHover
    readonly property color active: light ? Theme.colors.menuLightActive : Theme.colors.menuDarkActive
    readonly property color border: light ? Theme.colors.menuLightBorder : Theme.colors.menuDarkBorder
    readonly property color textPrimary: light ? Theme.colors.menuLightTextPrimary : Theme.colors.menuDarkTextPrimary
    readonly property color textSecondary: light ? Theme.colors.menuLightTextSecondary : Theme.colors.menuDarkTextSecondary
    readonly property color textTertiary: light ? Theme.colors.menuLightTextTertiary : Theme.colors.menuDarkTextTertiary
    readonly property color textDisabled: light ? Theme.colors.menuLightTextDisabled : Theme.colors.menuDarkTextDisabled
}
