import QtQuick
import Rizozazez

// The ground of a bar at the top of a window: none on glass, the window's
// ground on paper. Pressing and dragging anywhere on it moves the window.
Rectangle {
    id: ground

    color: Theme.skin === "glass" ? "transparent" : Theme.palette.ground

    DragHandler {
        target: null
        onActiveChanged: {
            if (active && ground.Window.window)
                ground.Window.window.startSystemMove()
        }
    }
}
