import QtQuick
import QtTest
import RzTest
import Kit

FrameTestCase {
    id: testCase
    name: "DeferredShadow"
    when: windowShown
    visible: true
    width: 200
    height: 100

    Component {
        id: shadowed

        Item {
            property alias shadow: shadow

            width: 80
            height: 24

            Rectangle {
                id: caster
                anchors.fill: parent
            }
            DeferredShadow {
                id: shadow
                caster: caster
                down: 2
                blur: 8
                shade: "black"
            }
        }
    }

    // The tests draw on the software renderer, which draws no shadow: one
    // made outside a window (as a sheet's content is) must not load the
    // effects module while it does not know its renderer yet.
    function test_no_shadow_is_made_on_the_software_renderer_inside_or_outside_a_window() {
        const outside = createTemporaryObject(shadowed, null)
        verify(outside)
        compare(outside.shadow.item, null)
        compare(outside.shadow.status, Loader.Null)

        outside.parent = testCase
        compare(outside.shadow.GraphicsInfo.api, GraphicsInfo.Software)
        compare(outside.shadow.item, null)

        const inside = createTemporaryObject(shadowed, testCase)
        verify(inside)
        compare(inside.shadow.item, null)
    }
}
