import QtQuick
import Velmo.Ui

// The application's logo at a size: the small drawing up to 24, else the large.
Image {
    id: logo
    property real size: 32
    property string label: "Velmo"
    readonly property string imageName: KitRules.logoImage(size)
    width: size; height: size
    sourceSize: Qt.size(size * 2, size * 2)
    source: "qrc:/velmo/assets/" + imageName
    Accessible.role: Accessible.Graphic
    Accessible.name: label
}
