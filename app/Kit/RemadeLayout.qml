import QtQuick
import QtQuick.Layouts

// Holds a layout whose children a Repeater makes from `model`, and makes the
// whole layout afresh whenever the model changes, rather than letting the
// Repeater free children inside a layout that is hidden or being laid out:
// a layout of Qt 6.4 may keep such a child and lay the freed item out on its
// next polish, which closes the program. The layout made reads the list it
// was made for as `shown`, a copy of the model (a list of plain values) that
// changes only while no layout stands; its children stay those it was made
// with for as long as it lives.
Loader {
    id: holder

    property var model
    property var shown

    // A list read from C++ reads through to its property whenever it is
    // looked at: only a copy keeps what the standing layout was made from.
    function copied(list) {
        return JSON.parse(written(list))
    }
    function written(list) {
        return JSON.stringify(list === undefined || list === null ? [] : list)
    }

    function remake() {
        active = false
        shown = copied(model)
        active = true
    }

    // In a layout it stands for the layout it holds, which a layout takes
    // at its own size where it rounds up the size of any other item.
    Layout.preferredWidth: item ? item.implicitWidth : 0
    Layout.preferredHeight: item ? item.implicitHeight : 0
    active: false
    // A model read again with the same contents leaves the layout standing.
    onModelChanged: {
        if (!active || written(model) !== written(shown))
            remake()
    }
    Component.onCompleted: {
        if (!active)
            remake()
    }
}
