import QtQuick

// A sheet of the window read from its file the first time it is asked for:
// the window neither compiles nor makes a sheet nobody opened. The sheet has
// the focus inside the loader, and its "dismissed" is the loader's.
Loader {
    id: loader

    signal dismissed()

    onLoaded: item.focus = true

    Connections {
        target: loader.item
        ignoreUnknownSignals: true

        function onDismissed() {
            loader.dismissed()
        }
    }
}
