import QtQuick
import Rizozazez
import Rizozazez.HandOver
import Kit

// The title bar's span choice on the hand-over screen (glass skin): the same
// four spans as the paper skin's buttons, through the same model operation.
SegmentedPill {
    id: picker
    objectName: "handOverSpanPicker"

    HandOverPresenter {
        id: spans
        spansOnly: true
        model: AppModel
    }

    options: {
        const list = []
        for (const each of spans.spans)
            list.push({ value: each.kind, label: each.title })
        return list
    }
    selection: spans.span
    onActivated: value => {
        spans.chooseSpan(value)
        // Nothing to centre a span on leaves the current kind showing.
        selection = Qt.binding(() => spans.span)
    }
}
