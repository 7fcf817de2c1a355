import QtQuick
import Rizozazez
import Rizozazez.Detail

// The marks on one page: the fields' boxes (those that need a check in the
// attention colour, the others in the calm one, the pointed-at one
// stronger) and the find hits (the current one stronger). Colours come from
// the page palette, since they sit on paper whatever the window's look.
Item {
    id: marks

    required property PageMapping mapping
    // [{field, page, x, y, width, height, flagged}] of this page.
    property var boxes: []
    property string emphasized: ""
    // [{index, hit}] of this page, `index` counting in the whole list.
    property var hits: []
    property int currentFound: -1

    Repeater {
        model: marks.boxes

        Rectangle {
            required property var modelData

            readonly property string field: modelData.field
            readonly property bool emphasized: marks.emphasized.length > 0
                                               && marks.emphasized === modelData.field
            readonly property color base: modelData.flagged ? Theme.pagePalette.check
                                                             : Theme.pagePalette.good
            // Reading viewWidth makes the place follow the page's scale and turn.
            readonly property rect place: marks.mapping.viewWidth >= 0
                                          ? marks.mapping.viewRect(modelData.x, modelData.y,
                                                                   modelData.width,
                                                                   modelData.height, 2)
                                          : Qt.rect(0, 0, 0, 0)

            objectName: "fieldBox"
            x: place.x
            y: place.y
            width: place.width
            height: place.height
            color: Qt.rgba(base.r, base.g, base.b, emphasized ? 0.28 : 0.12)
            border.color: Qt.rgba(base.r, base.g, base.b, emphasized ? 1.0 : 0.55)
            border.width: emphasized ? 1.5 : 1
            radius: 1
        }
    }

    Repeater {
        model: marks.hits

        Rectangle {
            required property var modelData

            readonly property bool current: modelData.index === marks.currentFound
            // Laid over the words, so light enough to read them through; the
            // current hit also gets an outline.
            readonly property color base: Theme.pagePalette.accent
            readonly property rect place: marks.mapping.viewWidth >= 0
                                          ? marks.mapping.viewRect(modelData.hit.x,
                                                                   modelData.hit.y,
                                                                   modelData.hit.width,
                                                                   modelData.hit.height, 1)
                                          : Qt.rect(0, 0, 0, 0)

            objectName: "findMark"
            x: place.x
            y: place.y
            width: place.width
            height: place.height
            color: Qt.rgba(base.r, base.g, base.b, current ? 0.3 : 0.14)
            border.width: current ? 1.5 : 0
            border.color: base
        }
    }
}
