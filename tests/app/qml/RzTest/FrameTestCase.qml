import QtQuick
import QtTest
import Rizozazez.Testing

// A test case whose wait for rendering asks the window for a frame first: a
// window with nothing left to draw swaps none, and the stock wait then ran to
// its whole timeout, five seconds a call, before the test went on.
//
// Its waits for a state (tryCompare, tryVerify) give it twenty seconds when
// the test names no limit: the stock five ran out on a loaded machine and in
// the sanitizer build, for states that were coming. A wait ends as soon as
// its state holds, so the longer limit costs nothing when all is well.
//
// Its pointer events go where the window shows the item: a layout still due
// from earlier in the same turn is done first (TestFrames), and the point
// (the item's centre unless given) is read after it.
TestCase {
    readonly property int patience: 20000

    TestUtil {
        id: caller
    }

    function tryVerify(expressionFunction, timeout, msg) {
        if (!(expressionFunction instanceof Function)) {
            qtest_results.fail("First argument must be a function", caller.callerFile(),
                               caller.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        const message = msg === undefined ? "function returned false" : msg
        waitUntil(expressionFunction, timeout)
        if (!qtest_results.verify(expressionFunction(), message, caller.callerFile(),
                                  caller.callerLine()))
            throw new Error("QtQuickTest::fail")
    }

    function tryCompare(obj, prop, value, timeout, msg) {
        if (arguments.length < 3) {
            qtest_results.fail("A property name and a value are required for tryCompare",
                               caller.callerFile(), caller.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        waitUntil(() => qtest_compareInternal(obj[prop], value), timeout)
        const actual = obj[prop]
        if (!qtest_results.compare(qtest_compareInternal(actual, value),
                                   msg === undefined ? "property " + prop : msg,
                                   qtest_results.stringify(actual), qtest_results.stringify(value),
                                   caller.callerFile(), caller.callerLine()))
            throw new Error("QtQuickTest::fail")
    }

    // Turns the event loop until `holds` or the limit (as the stock waits
    // count it: fifty milliseconds a turn, however long a turn takes).
    function waitUntil(holds, timeout) {
        if (holds())
            return
        wait(0)
        const limit = timeout ? timeout : patience
        for (let waited = 0; waited < limit && !holds(); waited += 50)
            wait(50)
    }

    function waitForRendering(item, timeout) {
        if (!qtest_verifyItem(item, "waitForRendering"))
            return
        if (item.Window.window)
            item.Window.window.update()
        return qtest_results.waitForRendering(item, timeout === undefined ? 5000 : timeout)
    }

    // The item laid out as drawn, or false (the failure reported) when it is none.
    function pointerReady(item, method) {
        if (!qtest_verifyItem(item, method))
            return false
        TestFrames.laidOut(item)
        return true
    }
    function pointerSent(done) {
        if (!done)
            qtest_fail("window not shown", 3)
    }
    function pointerX(item, x) { return x === undefined ? item.width / 2 : x }
    function pointerY(item, y) { return y === undefined ? item.height / 2 : y }

    function mousePress(item, x, y, button, modifiers, delay) {
        if (pointerReady(item, "mousePress"))
            pointerSent(qtest_events.mousePress(item, pointerX(item, x), pointerY(item, y),
                                               button === undefined ? Qt.LeftButton : button,
                                               modifiers === undefined ? Qt.NoModifier : modifiers,
                                               delay === undefined ? -1 : delay))
    }
    function mouseRelease(item, x, y, button, modifiers, delay) {
        if (pointerReady(item, "mouseRelease"))
            pointerSent(qtest_events.mouseRelease(item, pointerX(item, x), pointerY(item, y),
                                                 button === undefined ? Qt.LeftButton : button,
                                                 modifiers === undefined ? Qt.NoModifier : modifiers,
                                                 delay === undefined ? -1 : delay))
    }
    function mouseClick(item, x, y, button, modifiers, delay) {
        if (pointerReady(item, "mouseClick"))
            pointerSent(qtest_events.mouseClick(item, pointerX(item, x), pointerY(item, y),
                                               button === undefined ? Qt.LeftButton : button,
                                               modifiers === undefined ? Qt.NoModifier : modifiers,
                                               delay === undefined ? -1 : delay))
    }
    function mouseDoubleClickSequence(item, x, y, button, modifiers, delay) {
        if (pointerReady(item, "mouseDoubleClickSequence"))
            pointerSent(qtest_events.mouseDoubleClickSequence(
                           item, pointerX(item, x), pointerY(item, y),
                           button === undefined ? Qt.LeftButton : button,
                           modifiers === undefined ? Qt.NoModifier : modifiers,
                           delay === undefined ? -1 : delay))
    }
    function mouseMove(item, x, y, delay, buttons) {
        if (pointerReady(item, "mouseMove"))
            pointerSent(qtest_events.mouseMove(item, pointerX(item, x), pointerY(item, y),
                                              delay === undefined ? -1 : delay,
                                              buttons === undefined ? Qt.NoButton : buttons))
    }
    function mouseWheel(item, x, y, xDelta, yDelta, buttons, modifiers, delay) {
        if (pointerReady(item, "mouseWheel"))
            pointerSent(qtest_events.mouseWheel(item, x, y,
                                               buttons === undefined ? Qt.NoButton : buttons,
                                               modifiers === undefined ? Qt.NoModifier : modifiers,
                                               xDelta === undefined ? 0 : xDelta,
                                               yDelta === undefined ? 0 : yDelta,
                                               delay === undefined ? -1 : delay))
    }
}
