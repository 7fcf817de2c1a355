import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Setup
import Kit

// The last step: what the first scan found, and the way to the review queue.
ColumnLayout {
    id: step

    property QtObject frame

    readonly property DoneSummary summary: DoneSummary {
        model: AppModel
    }

    objectName: "doneStep"
    spacing: 0

    StepHeader {
        kicker: (Language.code, Texts.l("Done"))
        title: (Language.code, step.summary.title)
        text: (Language.code, step.summary.text)
    }
    Footer {
        primaryText: (Language.code, Texts.l("Open Needs review"))
        onPrimary: step.frame.finish()
    }
}
