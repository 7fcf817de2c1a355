import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Setup
import Kit

// The first scan filling the store: messages looked at, documents found and
// those needing review, read again every second, and what runs now. The
// person may go on at any time; three documents make a good start.
ColumnLayout {
    id: step

    property QtObject frame
    readonly property alias counts: counts

    objectName: "scanStep"
    spacing: 0

    ScanStepCounts {
        id: counts
        model: AppModel
    }
    Timer {
        interval: 1000
        repeat: true
        running: true
        onTriggered: counts.refresh()
    }

    StepHeader {
        kicker: (Language.code, Texts.l("Step 4 · First scan"))
        title: (Language.code, Texts.l("Looking for documents."))
        text: (Language.code, Texts.l("Newest first, so recent invoices show up within the first minute. You can go on: scanning continues while Rizozazez Zudur is open, and everything lands in Needs review."))
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 18

        ScanFigure {
            objectName: "messagesFigure"
            title: (Language.code, counts.lookedAtTitle)
            value: (Language.code, counts.messages)
        }
        ScanFigure {
            objectName: "documentsFigure"
            title: (Language.code, Texts.l("Documents found"))
            value: (Language.code, counts.documents)
        }
        ScanFigure {
            objectName: "reviewFigure"
            title: (Language.code, Texts.l("Need review"))
            value: (Language.code, counts.review)
        }
    }
    Text {
        objectName: "scanLine"
        Layout.fillWidth: true
        Layout.topMargin: 18
        text: (Language.code, counts.line)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
        font: Theme.fonts.mono(11)
        color: Theme.palette.textSecondary
    }
    Footer {
        showsBack: true
        secondaryText: (Language.code, Texts.l("Continue now"))
        primaryText: (Language.code, counts.primaryText)
        primaryEnabled: counts.primaryEnabled
        onBack: step.frame.back()
        onSecondary: step.frame.next()
        onPrimary: step.frame.next()
    }
}
