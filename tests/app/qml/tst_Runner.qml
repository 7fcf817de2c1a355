import QtQuick
import QtTest

// The runner itself: an item renders offscreen and its picture can be read.
TestCase {
    name: "Runner"
    when: windowShown

    Rectangle {
        id: square
        width: 20
        height: 20
        color: "#0A6CFF"
    }

    SignalSpy {
        id: grabbed
        target: grabber
        signalName: "done"
    }
    QtObject {
        id: grabber
        property var image
        signal done
    }

    function test_an_item_is_drawn_offscreen() {
        square.grabToImage(function (result) {
            grabber.image = result.image
            grabber.done()
        })
        grabbed.wait()
        verify(Qt.colorEqual(testImages.pixel(grabber.image, 10, 10), "#0A6CFF"))
    }
}
