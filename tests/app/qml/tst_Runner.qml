import QtQuick
import QtTest

// The runner itself: a window item renders offscreen and can be grabbed.
TestCase {
    name: "Runner"
    when: windowShown

    Rectangle {
        id: square
        width: 20
        height: 20
        color: "#0A6CFF"
    }

    function test_an_item_is_drawn_offscreen() {
        const image = grabImage(square)
        compare(image.width, 20)
        verify(Qt.colorEqual(image.pixel(10, 10), "#0A6CFF"))
    }
}
