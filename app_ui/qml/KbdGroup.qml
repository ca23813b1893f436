import QtQuick
import Velmo.Ui

// Key caps side by side.
Row {
    property var keys: []
    objectName: "kbd-group"
    spacing: 4
    Repeater { model: parent.keys; Kbd { required property string modelData; label: modelData } }
}
