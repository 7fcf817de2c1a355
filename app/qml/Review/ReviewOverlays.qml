import QtQuick
import Rizozazez
import Rizozazez.Review
import Overlays

// The review flow's sheets over every section of the main window: the
// reject sheet while the model holds a reject prompt, Quick Look while it
// names a document to look at. Closing either clears the model's field.
FocusScope {
    id: overlays

    readonly property ReviewSheets sheets: ReviewSheets {
        model: AppModel
    }
    readonly property bool showing: sheets.rejectingID !== "" || sheets.quickLookID !== ""

    anchors.fill: parent
    visible: showing
    onShowingChanged: if (showing) forceActiveFocus()

    ModalScrim {}

    // Made anew for each prompt, so the reason starts empty every time.
    Loader {
        objectName: "rejectSheetLoader"
        anchors.centerIn: parent
        active: overlays.sheets.rejectingID !== ""
        focus: active
        sourceComponent: RejectSheet {
            focus: true
            sheets: overlays.sheets
        }
    }

    Loader {
        objectName: "quickLookLoader"
        anchors.centerIn: parent
        width: Math.min(item ? item.implicitWidth : 840, overlays.width - 48)
        height: Math.min(item ? item.implicitHeight : 792, overlays.height - 48)
        active: overlays.sheets.quickLookID !== "" && overlays.sheets.rejectingID === ""
        focus: active
        sourceComponent: QuickLookSheet {
            focus: true
            sheets: overlays.sheets
            documentID: overlays.sheets.quickLookID
        }
    }
}
