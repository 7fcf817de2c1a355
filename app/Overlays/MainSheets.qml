import QtQuick
import Kit
import Rizozazez
import Rizozazez.Overlays
import Rizozazez.Ledger

// The main window's sheets, alerts and confirmations. Each is driven by one
// model field: it shows while the field holds a value and closing it empties
// the field (`fields` does both). One sheet shows at a time, the first set
// in the order below; a refusal (the error alert, the blocking report) it
// raises shows in front of it, the sheet staying as it was under it. A click
// beside the card does nothing; Escape closes the modal in front without an
// answer. Sheets of screens not built yet show their
// name and a "Close" button.
FocusScope {
    id: sheets

    // The modal in front, and the sheet that stays made under a refusal.
    readonly property string current: fields.current
    readonly property string sheet: fields.sheet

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
            visible: sheets.sheet === modelData.field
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
        readonly property bool wanted: sheets.sheet === "reopenPrompt"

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
    SheetLoader {
        id: restoreSheet

        objectName: "restoringLoader"
        anchors.centerIn: parent
        active: sheets.sheet === "restoring"
        focus: sheets.current === "restoring"
        source: Qt.resolvedUrl("../StoreCare/RestoreSheet.qml")
        onDismissed: fields.restoringShown = false
    }

    // The report of a full check of the store.
    SheetLoader {
        id: verifyStoreSheet

        objectName: "verifyReportLoader"
        anchors.centerIn: parent
        active: sheets.sheet === "verifyReport"
        focus: sheets.current === "verifyReport"
        source: Qt.resolvedUrl("../StoreCare/VerifyStoreSheet.qml")
        onDismissed: fields.verifyReportShown = false
    }

    // The sheet of one PDF tool; another tool's request makes a new one.
    SheetLoader {
        id: toolSheet

        objectName: "toolSheetLoader"
        anchors.centerIn: parent
        // Kept inside the window: the annotate sheet is taller than the
        // window's least height.
        width: item ? Math.min(item.implicitWidth, sheets.width - 48) : 0
        height: item ? Math.min(item.implicitHeight, sheets.height - 48) : 0
        active: sheets.sheet === "toolSheet"
        focus: sheets.current === "toolSheet"
        source: Qt.resolvedUrl("../Tools/ToolSheetView.qml")
        onDismissed: fields.toolSheetShown = false
    }

    // The verify sheet of a signed copy.
    SheetLoader {
        id: verifySheet

        objectName: "verifyingLoader"
        anchors.centerIn: parent
        active: sheets.sheet === "verifying"
        focus: sheets.current === "verifying"
        source: Qt.resolvedUrl("../Sign/VerifySheet.qml")
        onDismissed: fields.verifyingShown = false
    }

    // The feedback sheet.
    SheetLoader {
        id: feedbackSheet

        objectName: "feedbackMomentLoader"
        anchors.centerIn: parent
        active: sheets.sheet === "feedbackMoment"
        focus: sheets.current === "feedbackMoment"
        source: Qt.resolvedUrl("../Feedback/FeedbackSheet.qml")
        onDismissed: fields.feedbackMomentShown = false
    }

    // The add-mailbox sheet: a new form each time it opens, so nothing typed
    // survives its closing.
    SheetLoader {
        id: mailboxSheet

        objectName: "addingMailboxLoader"
        anchors.centerIn: parent
        active: sheets.sheet === "addingMailbox"
        focus: sheets.current === "addingMailbox"
        source: Qt.resolvedUrl("../Mailbox/AddMailboxSheet.qml")
        onDismissed: fields.addingMailboxShown = false
        onLoaded: item.forceActiveFocus()
    }

    // The e-mail sheet: its own copy of the model's draft; a draft with
    // another id replaces that copy, and closing empties the draft.
    SheetLoader {
        id: emailSheet

        objectName: "emailDraftLoader"
        anchors.centerIn: parent
        active: sheets.sheet === "emailDraft"
        focus: sheets.current === "emailDraft"
        source: Qt.resolvedUrl("../Email/EmailSheet.qml")
        onDismissed: fields.emailDraftShown = false
        onLoaded: item.forceActiveFocus()
    }

    // The compare and rejected-match sheets, made when their field takes a
    // value; closing either empties its field, whatever closed it. A compare
    // sheet keeps the pair it opened on, so another pair gets a new sheet;
    // the rejected-match sheet follows the model's match itself.
    SheetLoader {
        id: compareSheet

        readonly property bool wanted: sheets.sheet === "comparing"

        objectName: "comparingLoader"
        anchors.centerIn: parent
        width: Math.max(760, Math.min(920, sheets.width - 48))
        height: Math.max(640, Math.min(item ? item.implicitHeight : 780, sheets.height - 48))
        active: wanted
        focus: sheets.current === "comparing"
        source: Qt.resolvedUrl("../Documents/CompareSheet.qml")
        onDismissed: fields.comparingShown = false
        onLoaded: item.forceActiveFocus()

        Connections {
            target: AppModel.reviewing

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
    SheetLoader {
        id: rateSheet

        readonly property bool wanted: sheets.sheet === "ratePrompt"
        readonly property string question: ratePrompt.identity

        objectName: "ratePromptLoader"
        anchors.centerIn: parent
        active: wanted
        focus: sheets.current === "ratePrompt"
        source: Qt.resolvedUrl("../Ledger/MissingRateSheet.qml")
        onDismissed: fields.ratePromptShown = false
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

    SheetLoader {
        id: rejectedSheet

        objectName: "rejectedMatchLoader"
        anchors.centerIn: parent
        width: Math.max(520, Math.min(560, sheets.width - 48))
        height: Math.max(480, Math.min(item ? item.implicitHeight : 560, sheets.height - 48))
        active: sheets.sheet === "rejectedMatch"
        focus: sheets.current === "rejectedMatch"
        source: Qt.resolvedUrl("../Documents/RejectedMatchSheet.qml")
        onDismissed: fields.rejectedMatchShown = false
        onLoaded: item.forceActiveFocus()
    }

    // Approving the documents selected together.
    SheetLoader {
        objectName: "bulkApproveLoader"
        anchors.centerIn: parent
        width: Math.min(560, sheets.width - 48)
        height: Math.min(item ? item.implicitHeight : 420, sheets.height - 48)
        active: sheets.sheet === "bulkApproving"
        focus: sheets.current === "bulkApproving"
        source: Qt.resolvedUrl("../Review/BulkApproveSheet.qml")
        onDismissed: fields.bulkApprovingShown = false
        onLoaded: item.forceActiveFocus()
    }

    // The income sheets: a new form each time one opens, so nothing typed
    // survives its closing; closing empties the sheet's field.
    // The record sheet stays made while it is asked for, under whatever
    // shows in front of it, so that what was typed is still there once that
    // is answered.
    SheetLoader {
        id: recordSheet

        readonly property bool front: sheets.current === "recordingInvoice"

        objectName: "recordingInvoiceLoader"
        anchors.centerIn: parent
        active: fields.recordingInvoiceShown
        visible: sheets.sheet === "recordingInvoice"
        focus: front
        source: Qt.resolvedUrl("../Income/RecordInvoiceSheet.qml")
        onDismissed: fields.recordingInvoiceShown = false
        onLoaded: item.forceActiveFocus()
        onFrontChanged: if (front && item) item.forceActiveFocus()
    }
    SheetLoader {
        objectName: "payingInvoiceLoader"
        anchors.centerIn: parent
        active: sheets.sheet === "payingInvoice"
        focus: sheets.current === "payingInvoice"
        source: Qt.resolvedUrl("../Income/MarkPaidSheet.qml")
        onDismissed: fields.payingInvoiceShown = false
        onLoaded: item.forceActiveFocus()
    }
    SheetLoader {
        objectName: "voidingInvoiceLoader"
        anchors.centerIn: parent
        active: sheets.sheet === "voidingInvoice"
        focus: sheets.current === "voidingInvoice"
        source: Qt.resolvedUrl("../Income/VoidInvoiceSheet.qml")
        onDismissed: fields.voidingInvoiceShown = false
        onLoaded: item.forceActiveFocus()
    }

    // The files of the last run added by hand that were not taken in.
    SheetLoader {
        objectName: "intakeReportLoader"
        anchors.centerIn: parent
        width: Math.min(520, sheets.width - 48)
        height: Math.min(item ? item.implicitHeight : 420, sheets.height - 48)
        active: sheets.sheet === "intakeReport"
        focus: sheets.current === "intakeReport"
        source: Qt.resolvedUrl("../Intake/IntakeReportSheet.qml")
        onDismissed: fields.intakeReportShown = false
        onLoaded: item.forceActiveFocus()
    }

    // Made while it shows, not with the window.
    Loader {
        anchors.centerIn: parent
        active: sheets.sheet === "showingShortcuts"
        sourceComponent: ShortcutsSheet {
            objectName: "showingShortcutsSheet"
            onDismissed: fields.showingShortcutsShown = false
        }
        onLoaded: item.forceActiveFocus()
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
        visible: sheets.sheet === "latePrompt"
        title: Language.code, fields.lateTitle
        message: Language.code, fields.lateMessage
        // Cancel approves nothing, as Escape does.
        buttons: Language.code, [{ text: fields.lateSupplement, cancel: false },
                  { text: fields.lateCurrent, cancel: false },
                  { text: Texts.l("Cancel"), cancel: true }]
        onPressed: index => {
            if (index < 2)
                fields.bookLate(index === 0)
            else
                fields.latePromptShown = false
        }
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
        visible: sheets.sheet === "movePrompt"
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
        visible: sheets.sheet === "closePrompt"
        title: Language.code, fields.closeTitle
        message: fields.closeMessage
        // Closing stays the person's choice: Cancel leaves the period open.
        buttons: Language.code, [{ text: fields.closeConfirm, cancel: false },
                  { text: Texts.l("Cancel"), cancel: true }]
        onPressed: index => {
            if (index === 0)
                fields.closeAnyway()
            else
                fields.closePromptShown = false
        }
    }
}
