import QtQuick
import QtTest

// A test case whose wait for rendering asks the window for a frame first: a
// window with nothing left to draw swaps none, and the stock wait then ran to
// its whole timeout, five seconds a call, before the test went on.
TestCase {
    function waitForRendering(item, timeout) {
        if (!qtest_verifyItem(item, "waitForRendering"))
            return
        if (item.Window.window)
            item.Window.window.update()
        return qtest_results.waitForRendering(item, timeout === undefined ? 5000 : timeout)
    }
}
