import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Tools
import Kit
import Rules
import Annotate

// The sheet of one PDF tool, shown while the model names one: a small form
// for splitting, removing pages, stamping and a document from the
// clipboard's pictures; the redact and annotate sheets in its place for
// those two tools. A failed attempt keeps the sheet open with its reason.
FocusScope {
    id: root

    objectName: "toolSheetView"

    // The sheet is done and closes.
    signal dismissed()

    readonly property ToolSheetForm form: ToolSheetForm {
        model: AppModel
    }

    implicitWidth: shown.item ? shown.item.implicitWidth : 480
    implicitHeight: shown.item ? shown.item.implicitHeight : 0

    function runNow() {
        if (form.showsForm && form.mainEnabled && form.run())
            root.dismissed()
    }

    Keys.onEscapePressed: root.dismissed()

    Loader {
        id: shown

        anchors.fill: parent
        focus: true
        sourceComponent: root.form.kind === "redact" ? redactSheet
                       : root.form.kind === "annotate" ? annotateSheet
                       : root.form.showsForm ? toolForm : null
    }

    Component {
        id: redactSheet

        RedactSheet {
            focus: true
            documentID: root.form.documentID
            onDismissed: root.dismissed()
        }
    }

    Component {
        id: annotateSheet

        AnnotateSheet {
            focus: true
            documentID: root.form.documentID
            onDismissed: root.dismissed()
        }
    }

    Component {
        id: toolForm

        FocusScope {
            id: sheet

            objectName: "toolForm"
            implicitWidth: 480
            implicitHeight: column.implicitHeight + 56
            focus: true

            Keys.onReturnPressed: root.runNow()
            Keys.onEnterPressed: root.runNow()

            PopupCard {
                anchors.fill: parent
            }

            ColumnLayout {
                id: column

                x: 28
                y: 28
                width: sheet.width - 56
                spacing: 14

                Kicker {
                    objectName: "toolSheetHeader"
                    label: (Language.code, root.form.header)
                    size: 11
                    tracking: 0
                    color: Theme.palette.textSecondary
                }
                Text {
                    objectName: "toolSheetHeading"
                    Layout.fillWidth: true
                    text: (Language.code, root.form.heading)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.serifText(26)
                    color: Theme.palette.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "toolSheetExplanation"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: (Language.code, root.form.explanation)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.textSecondary
                }

                // Split, remove and reorder pages: the pages typed.
                PaperField {
                    id: pages

                    objectName: "toolSheetPages"
                    visible: root.form.kind === "split" || root.form.kind === "removePages"
                             || root.form.kind === "reorder"
                    Layout.fillWidth: true
                    focus: visible
                    tracksFocus: true
                    compact: false
                    font: Theme.fonts.mono(13)
                    placeholderText: root.form.placeholder
                    text: root.form.text
                    onTextEdited: root.form.text = text
                }
                RulesCheckBox {
                    objectName: "toolSheetAsDocuments"
                    visible: root.form.kind === "split"
                    Layout.fillWidth: true
                    text: (Language.code, Texts.l("Make each part its own document, in review"))
                    checked: root.form.asDocuments
                    onToggled: on => root.form.asDocuments = on
                    ToolTip.visible: hovered
                    ToolTip.delay: 800
                    ToolTip.text: (Language.code, Texts.l("For a file that holds several documents, like a year of monthly statements"))
                }

                // Stamp: the word, where it goes, the date and the watermark.
                RowLayout {
                    visible: root.form.kind === "stamp"
                    spacing: 10

                    PaperPicker {
                        objectName: "toolSheetStampWord"
                        title: (Language.code, Texts.l("Stamp"))
                        selection: root.form.stampText
                        options: root.form.stampOptions
                        onActivated: value => root.form.stampText = value
                    }
                    PaperPicker {
                        objectName: "toolSheetStampPlace"
                        title: (Language.code, Texts.l("Where"))
                        selection: root.form.position
                        options: root.form.positionOptions
                        onActivated: value => root.form.position = value
                    }
                }
                RulesCheckBox {
                    objectName: "toolSheetWithDate"
                    visible: root.form.kind === "stamp"
                    Layout.fillWidth: true
                    text: (Language.code, Texts.l("With today's date"))
                    checked: root.form.withDate
                    onToggled: on => root.form.withDate = on
                }
                RulesCheckBox {
                    objectName: "toolSheetWatermark"
                    visible: root.form.kind === "stamp"
                    Layout.fillWidth: true
                    text: (Language.code, Texts.l("As a large faint watermark across every page"))
                    checked: root.form.watermark
                    onToggled: on => root.form.watermark = on
                }

                // Pictures: the page size, once there is a picture.
                PaperPicker {
                    objectName: "toolSheetFit"
                    visible: root.form.kind === "pictures" && root.form.pictureCount > 0
                    title: (Language.code, Texts.l("Page size"))
                    selection: root.form.fit
                    options: root.form.fitOptions
                    onActivated: value => root.form.fit = value
                }

                Text {
                    objectName: "toolSheetProblem"
                    visible: root.form.problem !== ""
                    Layout.fillWidth: true
                    text: root.form.problem
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(12)
                    color: Theme.palette.check
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    Item {
                        Layout.fillWidth: true
                    }
                    PaperButton {
                        objectName: "toolSheetCancel"
                        kind: "secondary"
                        buttonHeight: 34
                        text: (Language.code, Texts.l("Cancel"))
                        onClicked: root.dismissed()
                    }
                    PaperButton {
                        objectName: "toolSheetMain"
                        kind: "primary"
                        buttonHeight: 34
                        enabled: root.form.mainEnabled
                        text: (Language.code, root.form.mainTitle)
                        onClicked: root.runNow()
                    }
                }
            }
        }
    }
}
