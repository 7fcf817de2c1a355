import QtQuick
import QtQuick.Controls
import Rizozazez
import Kit

// What the review queue's multi-selection offers: approve, e-mail or merge
// the chosen documents together, or clear the choice. The key hint is text
// only; the key itself belongs to the main menu. The links keep their whole
// text: what does not fit on the line goes on the next.
Flow {
    id: bar

    required property var header

    spacing: 14

    Text {
        objectName: "selectedCount"
        text: (Language.code, Texts.l("%lld selected", [bar.header.selectedCount]))
        textFormat: Text.PlainText
        font: Theme.fonts.mono(11)
        color: Theme.palette.text
    }
    UnderlineLink {
        objectName: "approveSelection"
        text: (Language.code, Texts.l("Approve %lld…", [bar.header.selectedCount]))
        onClicked: bar.header.approveSelection()
    }
    UnderlineLink {
        objectName: "emailSelection"
        text: (Language.code, Texts.l("Email %lld", [bar.header.selectedCount]))
        onClicked: bar.header.emailSelection()
    }
    UnderlineLink {
        objectName: "mergeSelection"
        text: (Language.code, Texts.l("Merge %lld", [bar.header.selectedCount]))
        ToolTip.visible: hovered
        ToolTip.delay: 800
        ToolTip.text: (Language.code, Texts.l("Their pages, in this order, as one new document in review; the originals stay"))
        onClicked: bar.header.mergeSelection()
    }
    UnderlineLink {
        objectName: "clearSelection"
        text: (Language.code, Texts.l("Clear (selection)"))
        linkColor: Theme.palette.textSecondary
        onClicked: bar.header.clearSelection()
    }
    Text {
        text: (Language.code, Looks.keyCap("Ctrl+Shift+A"))
        textFormat: Text.PlainText
        font: Theme.fonts.mono(10)
        color: Theme.palette.textSecondary
        LayoutMirroring.enabled: false
    }
}
