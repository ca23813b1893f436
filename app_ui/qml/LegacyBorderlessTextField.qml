import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo.Ui

// A stock text field without chrome, for use inside a LegacyMaterialScope:
// no border in any state, no padding, dense, with `hintText` in `hintStyle`
// as its placeholder. The field keeps the hint's height while the hint is
// hidden by typed text.
Basic.TextField {
    id: field
    property string hintText: ""
    property var hintStyle: Theme.text.bodyText
    padding: 0
    leftPadding: 0; rightPadding: 0; topPadding: 0; bottomPadding: 0
    background: null
    placeholderText: hintText
    placeholderTextColor: Theme.colors.textTertiary
    implicitHeight: Math.max(contentHeight, hintMetrics.height)
    FontMetrics { id: hintMetrics; font: field.hintStyle.font }
}
