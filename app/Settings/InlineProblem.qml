import QtQuick
import Rizozazez

// The sentence of a pane's last failure, shown unchanged; nothing and no
// space while `shown` is false.
Item {
    id: problem

    property string text
    // Whether there is a problem; an empty sentence still takes its line.
    property bool shown: text !== ""

    objectName: "inlineProblem"
    visible: shown
    implicitWidth: sentence.implicitWidth
    implicitHeight: shown ? sentence.implicitHeight + 10 : 0

    Text {
        id: sentence

        objectName: "inlineProblemText"
        y: 10
        width: problem.width
        text: problem.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        font: Theme.fonts.sans(12)
        color: Theme.palette.check
    }
}
