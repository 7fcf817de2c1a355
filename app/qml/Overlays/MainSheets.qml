import QtQuick
import Kit
import Rizozazez
import Rizozazez.Overlays
import Documents
import Intake
import Mailbox
import Email
import Ledger
import Income
import Rizozazez.Ledger
import Review
import Sign
import Feedback
import StoreCare
import Tools

// The main window's sheets, alerts and confirmations. Each is driven by one
// model field: it shows while the field holds a value and closing it empties
// the field (`fields` does both). One modal shows at a time, the first set
// in the order below. A click beside the card does nothing; Escape closes
// the modal without an answer. Sheets of screens not built yet show their
// name and a "Close" button.
FocusScope {
    id: sheets

    readonly property string current: fields.current

    anchors.fill: parent
    visible: current !== ""

    SheetFields {
        id: fields

        model: AppModel
    }

    // Closes the modal that shows, however it is closed.
    function closeCurrent() {
        if (current !== "")
            fields[current + "Shown"] = false
    }

    onCurrentChanged: if (current !== "") forceActiveFocus()
    Keys.onEscapePressed: closeCurrent()

    ModalScrim {}

    // Sheets of screens not built yet, in the order the window stacks them.
    // Read again when the interface language changes.
    readonly property var frames: Language.code, [
        { field: "reopenPrompt", title: Texts.l("Reopen period") }
    ]

    Repeater {
        model: sheets.frames

        SheetFrame {
            required property var modelData

            objectName: modelData.field + "Sheet"
            anchors.centerIn: parent
            // The reopen sheet's frame stands in only while its real sheet
            // cannot be loaded.
            visible: sheets.current === modelData.field
                     && (modelData.field !== "reopenPrompt" || reopenSheet.status !== Loader.Ready)
            title: modelData.title
            onClosed: fields[modelData.field + "Shown"] = false
        }
    }

    // The reopen-period sheet belongs to the root view's screens; it is
    // made for one request and keeps it, so a request for another period
    // gets a new one.
    Loader {
        id: reopenSheet

        readonly property string periodID: fields.reopenPeriodID
        readonly property bool wanted: sheets.current === "reopenPrompt"

        objectName: "reopenPromptLoader"
        anchors.centerIn: parent
        active: wanted
        source: Qt.resolvedUrl("../Root/ReopenPeriodSheet.qml")
        onPeriodIDChanged: {
            if (!active)
                return
            active = false
            active = Qt.binding(() => wanted)
        }
        onLoaded: {
            item.periodID = fields.reopenPeriodID
            item.label = fields.reopenLabel
            item.forceActiveFocus()
        }

        Connections {
            target: reopenSheet.item
            ignoreUnknownSignals: true

            function onDismissed() {
                fields.reopenPromptShown = false
            }
        }
    }

    // The restore sheet: a new one at each opening.
    Loader {
        id: restoreSheet

        objectName: "restoringLoader"
        anchors.centerIn: parent
        active: sheets.current === "restoring"
        focus: active
        sourceComponent: RestoreSheet {
            focus: true
            onDismissed: fields.restoringShown = false
        }
    }

    // The report of a full check of the store.
    Loader {
        id: verifyStoreSheet

        objectName: "verifyReportLoader"
        anchors.centerIn: parent
        active: sheets.current === "verifyReport"
        focus: active
        sourceComponent: VerifyStoreSheet {
            focus: true
            onDismissed: fields.verifyReportShown = false
        }
    }

    // The sheet of one PDF tool; another tool's request makes a new one.
    Loader {
        id: toolSheet

        objectName: "toolSheetLoader"
        anchors.centerIn: parent
        active: sheets.current === "toolSheet"
        focus: active
        sourceComponent: ToolSheetView {
            focus: true
            onDismissed: fields.toolSheetShown = false
        }
    }

    // The verify sheet of a signed copy.
    Loader {
        id: verifySheet

        objectName: "verifyingLoader"
        anchors.centerIn: parent
        active: sheets.current === "verifying"
        focus: active
        sourceComponent: VerifySheet {
            focus: true
            onDismissed: fields.verifyingShown = false
        }
    }

    // The feedback sheet.
    Loader {
        id: feedbackSheet

        objectName: "feedbackMomentLoader"
        anchors.centerIn: parent
        active: sheets.current === "feedbackMoment"
        focus: active
        sourceComponent: FeedbackSheet {
            focus: true
            onDismissed: fields.feedbackMomentShown = false
        }
    }

    // The add-mailbox sheet: a new form each time it opens, so nothing typed
    // survives its closing.
    Loader {
        id: mailboxSheet

        objectName: "addingMailboxLoader"
        anchors.centerIn: parent
        active: sheets.current === "addingMailbox"
        focus: active
        sourceComponent: AddMailboxSheet {
            focus: true
            onDismissed: fields.addingMailboxShown = false
        }
        onLoaded: item.forceActiveFocus()
    }

    // The e-mail sheet: its own copy of the model's draft; a draft with
    // another id replaces that copy, and closing empties the draft.
    Loader {
        id: emailSheet

        objectName: "emailDraftLoader"
        anchors.centerIn: parent
        active: sheets.current === "emailDraft"
        focus: active
        sourceComponent: EmailSheet {
            focus: true
            onDismissed: fields.emailDraftShown = false
        }
        onLoaded: item.forceActiveFocus()
    }

    // The compare and rejected-match sheets, made when their field takes a
    // value; closing either empties its field, whatever closed it. A compare
    // sheet keeps the pair it opened on, so another pair gets a new sheet;
    // the rejected-match sheet follows the model's match itself.
    Loader {
        id: compareSheet

        readonly property bool wanted: sheets.current === "comparing"

        objectName: "comparingLoader"
        anchors.centerIn: parent
        width: Math.max(760, Math.min(920, sheets.width - 48))
        height: Math.max(640, Math.min(item ? item.implicitHeight : 780, sheets.height - 48))
        active: wanted
        focus: active
        sourceComponent: CompareSheet {
            focus: true
            onDismissed: fields.comparingShown = false
        }
        onLoaded: item.forceActiveFocus()

        Connections {
            target: AppModel

            function onComparingChanged() {
                if (!compareSheet.active || !compareSheet.wanted)
                    return
                compareSheet.active = false
                compareSheet.active = Qt.binding(() => compareSheet.wanted)
            }
        }
    }

    // The missing-rate sheet, made anew for each question (document,
    // currency and day); closing it, however, empties the prompt.
    Loader {
        id: rateSheet

        readonly property bool wanted: sheets.current === "ratePrompt"
        readonly property string question: ratePrompt.identity

        objectName: "ratePromptLoader"
        anchors.centerIn: parent
        active: wanted
        focus: active
        sourceComponent: MissingRateSheet {
            focus: true
            onDismissed: fields.ratePromptShown = false
        }
        onQuestionChanged: {
            if (!active)
                return
            active = false
            active = Qt.binding(() => wanted)
        }

        RateSheetPresenter {
            id: ratePrompt
            model: AppModel
        }
    }

    Loader {
        id: rejectedSheet

        objectName: "rejectedMatchLoader"
        anchors.centerIn: parent
        width: Math.max(520, Math.min(560, sheets.width - 48))
        height: Math.max(480, Math.min(item ? item.implicitHeight : 560, sheets.height - 48))
        active: sheets.current === "rejectedMatch"
        focus: active
        sourceComponent: RejectedMatchSheet {
            focus: true
            onDismissed: fields.rejectedMatchShown = false
        }
        onLoaded: item.forceActiveFocus()
    }

    // Approving the documents selected together.
    Loader {
        objectName: "bulkApproveLoader"
        anchors.centerIn: parent
        width: Math.min(560, sheets.width - 48)
        height: Math.min(item ? item.implicitHeight : 420, sheets.height - 48)
        active: sheets.current === "bulkApproving"
        focus: active
        sourceComponent: BulkApproveSheet {
            focus: true
            onDismissed: fields.bulkApprovingShown = false
        }
        onLoaded: item.forceActiveFocus()
    }

    // The income sheets: a new form each time one opens, so nothing typed
    // survives its closing; closing empties the sheet's field.
    // The record sheet stays made, under the report, while the books'
    // refusal of its recording is shown, so that what was typed is still
    // there once the report is answered.
    Loader {
        id: recordSheet

        readonly property bool front: sheets.current === "recordingInvoice"

        objectName: "recordingInvoiceLoader"
        anchors.centerIn: parent
        active: fields.recordingInvoiceShown
        visible: front || sheets.current === "blocked"
        focus: front
        sourceComponent: RecordInvoiceSheet {
            focus: true
            onDismissed: fields.recordingInvoiceShown = false
        }
        onLoaded: item.forceActiveFocus()
        onFrontChanged: if (front && item) item.forceActiveFocus()
    }
    Loader {
        objectName: "payingInvoiceLoader"
        anchors.centerIn: parent
        active: sheets.current === "payingInvoice"
        focus: active
        sourceComponent: MarkPaidSheet {
            focus: true
            onDismissed: fields.payingInvoiceShown = false
        }
        onLoaded: item.forceActiveFocus()
    }
    Loader {
        objectName: "voidingInvoiceLoader"
        anchors.centerIn: parent
        active: sheets.current === "voidingInvoice"
        focus: active
        sourceComponent: VoidInvoiceSheet {
            focus: true
            onDismissed: fields.voidingInvoiceShown = false
        }
        onLoaded: item.forceActiveFocus()
    }

    // The files of the last run added by hand that were not taken in.
    Loader {
        objectName: "intakeReportLoader"
        anchors.centerIn: parent
        width: Math.min(520, sheets.width - 48)
        height: Math.min(item ? item.implicitHeight : 420, sheets.height - 48)
        active: sheets.current === "intakeReport"
        focus: active
        sourceComponent: IntakeReportSheet {
            focus: true
            onDismissed: fields.intakeReportShown = false
        }
        onLoaded: item.forceActiveFocus()
    }

    ShortcutsSheet {
        id: shortcuts

        objectName: "showingShortcutsSheet"
        anchors.centerIn: parent
        visible: sheets.current === "showingShortcuts"
        onVisibleChanged: if (visible) forceActiveFocus()
        onDismissed: fields.showingShortcutsShown = false
    }

    AlertCard {
        objectName: "errorMessageAlert"
        anchors.centerIn: parent
        visible: sheets.current === "errorMessage"
        title: "Rizozazez Zudur"
        message: fields.errorText
        buttons: Language.code, [{ text: Texts.l("OK"), cancel: true }]
        onPressed: fields.errorMessageShown = false
    }

    AlertCard {
        objectName: "latePromptAlert"
        anchors.centerIn: parent
        visible: sheets.current === "latePrompt"
        title: Language.code, fields.lateTitle
        message: Language.code, fields.lateMessage
        buttons: Language.code, [{ text: fields.lateSupplement, cancel: false },
                  { text: fields.lateCurrent, cancel: false }]
        onPressed: index => fields.bookLate(index === 0)
    }

    AlertCard {
        objectName: "blockedAlert"
        anchors.centerIn: parent
        visible: sheets.current === "blocked"
        title: "Rizozazez Zudur"
        message: fields.blockedMessage
        buttons: Language.code, fields.blockedActions.map(title => ({ text: title, cancel: false }))
                 .concat([{ text: fields.blockedCancel, cancel: true }])
        onPressed: index => {
            if (index < fields.blockedActions.length)
                fields.runBlockedAction(index)
            else
                fields.blockedShown = false
        }
    }

    AlertCard {
        objectName: "movePromptAlert"
        anchors.centerIn: parent
        visible: sheets.current === "movePrompt"
        title: Language.code, fields.moveTitle
        message: Language.code, fields.moveMessage
        buttons: Language.code, [{ text: fields.moveConfirm, cancel: false },
                  { text: fields.moveKeep, cancel: true }]
        onPressed: index => {
            if (index === 0)
                fields.moveDocument()
            else
                fields.movePromptShown = false
        }
    }

    AlertCard {
        objectName: "closePromptAlert"
        anchors.centerIn: parent
        visible: sheets.current === "closePrompt"
        title: Language.code, fields.closeTitle
        message: fields.closeMessage
        buttons: Language.code, [{ text: fields.closeConfirm, cancel: false }]
        onPressed: fields.closeAnyway()
    }
}
