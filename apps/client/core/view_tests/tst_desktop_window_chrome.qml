import QtQuick
import QtTest
import Velmo.Core

Item {
    id: root
    width: 800
    height: 500

    DesktopWindowChrome {
        id: chrome
        anchors.fill: parent
        controller: chromeController

        MouseArea {
            id: content
            anchors.fill: parent
            property int presses: 0
            onPressed: presses += 1
        }

        accessory: MouseArea {
            id: accessory
            width: 40
            height: 33
            property int clicks: 0
            onClicked: clicks += 1
        }
    }

    TestCase {
        name: "DesktopWindowChrome"
        when: windowShown

        function init() {
            testHost.sendCaptionHeight(32)
            testHost.clear()
            content.presses = 0
            accessory.clicks = 0
        }

        function test_dragStripsMoveTheWindow() {
            mousePress(root, 40, 10)
            mouseMove(root, 60, 14)
            mouseRelease(root, 60, 14)
            compare(testHost.calls, ["startDragging"])
            compare(content.presses, 0)
        }

        function test_theGapAndTheAreaBelowReachTheContent() {
            mousePress(root, 90, 10)
            mouseRelease(root, 90, 10)
            mousePress(root, 500, 40)
            mouseRelease(root, 500, 40)
            compare(content.presses, 2)
            compare(testHost.calls, [])
        }

        function test_aDoubleClickZooms() {
            testHost.doubleClick(root, 500, 16)
            compare(testHost.calls, ["toggleMaximize"])
        }

        function test_theStripFollowsTheCaptionHeight() {
            testHost.sendCaptionHeight(28)
            compare(chromeController.captionHeight, 28)
            mousePress(root, 500, 30)
            mouseRelease(root, 500, 30)
            compare(content.presses, 1)
            compare(accessory.height, 33)
        }

        function test_theOverlayLiesOverEverythingAndLetsClicksThrough() {
            compare(chrome.children[chrome.children.length - 1], chrome.overlay)
            compare(chrome.overlay.width, root.width)
            mousePress(root, 500, 40)
            mouseRelease(root, 500, 40)
            compare(content.presses, 1)
        }

        function test_theAccessoryLiesAboveTheStrip() {
            mouseClick(root, 120, 16)
            compare(accessory.clicks, 1)
            compare(testHost.calls, [])
        }
    }
}
