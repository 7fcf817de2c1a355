import QtQuick
import QtTest
import RzTest

// The runner itself: an item renders offscreen and its picture can be read
// and saved.
FrameTestCase {
    name: "Runner"
    when: windowShown
    visible: true

    Rectangle {
        id: square
        width: 20
        height: 20
        color: "#0A6CFF"
    }

    function test_an_item_is_drawn_offscreen() {
        const image = grabImage(square)
        verify(Qt.colorEqual(image.pixel(10, 10), "#0A6CFF"))
        image.save(testOutputFolder + "/runner.png")
    }
}
