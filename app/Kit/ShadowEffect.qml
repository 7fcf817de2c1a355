import QtQuick
import Qt5Compat.GraphicalEffects

// The drop shadow a `DeferredShadow` makes; in a file of its own so that the
// effects module is loaded only where a shadow is drawn.
DropShadow {
    horizontalOffset: 0
    transparentBorder: true
}
