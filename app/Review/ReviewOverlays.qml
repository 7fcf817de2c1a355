import QtQuick
import Rizozazez
import Rizozazez.Review
import Overlays

// The review flow's layer over every section of the main window: the
// suggestion and trust bars stacked at the bottom centre while the model
// holds such an offer, and the reject sheet, Quick Look and the rule editor
// on a drafted rule while the model asks for them. Closing a sheet clears
// the model's field. Where no bar or sheet shows, clicks reach the window.
Item {
    id: overlays

    readonly property ReviewSheets sheets: ReviewSheets {
        model: AppModel
    }
    readonly property ReviewBars bars: ReviewBars {
        model: AppModel
    }
    readonly property bool showing: sheets.rejectingID !== "" || sheets.quickLookID !== ""
                                    || bars.drafting

    anchors.fill: parent

    // The suggestion above the trust offer, both above the window's own
    // toast and vendor offer.
    Column {
        id: barStack

        objectName: "reviewBars"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: overlays.bars.bottom
        spacing: 10

        SuggestionBar {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlays.bars.showsSuggestion
            bars: overlays.bars
            maxWidth: Math.min(overlays.bars.suggestionMaxWidth, overlays.width - 48)
        }
        TrustBar {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlays.bars.showsTrust
            bars: overlays.bars
        }
    }

    // The sheets take the keys and every click while one shows.
    FocusScope {
        id: sheetLayer

        anchors.fill: parent
        visible: overlays.showing
        onVisibleChanged: if (visible) forceActiveFocus()

        ModalScrim {}

        // Made anew for each prompt, so the reason starts empty every time.
        Loader {
            objectName: "rejectSheetLoader"
            anchors.centerIn: parent
            active: overlays.sheets.rejectingID !== ""
            focus: active
            // Read from its file the first time it is asked for, not with
            // the window; so are the two sheets below.
            Component.onCompleted: setSource(Qt.resolvedUrl("RejectSheet.qml"),
                                             { focus: true, sheets: overlays.sheets })
        }

        Loader {
            objectName: "quickLookLoader"
            anchors.centerIn: parent
            width: Math.min(item ? item.implicitWidth : 840, overlays.width - 48)
            height: Math.min(item ? item.implicitHeight : 792, overlays.height - 48)
            active: overlays.sheets.quickLookID !== "" && overlays.sheets.rejectingID === ""
            focus: active
            Component.onCompleted: setSource(Qt.resolvedUrl("QuickLookSheet.qml"), {
                focus: true,
                sheets: overlays.sheets,
                documentID: Qt.binding(() => overlays.sheets.quickLookID)
            })
        }

        // Made anew for each draft, so the editor starts from that draft.
        Loader {
            id: ruleEditor

            objectName: "ruleEditorLoader"
            // Placed for its tallest, so it grows downwards as the dry run
            // fills in and what is under the pointer stays there.
            anchors.horizontalCenter: parent.horizontalCenter
            y: item ? Math.round(Math.max(24, (overlays.height - Math.min(item.tallest, overlays.height - 48)) / 2)) : 0
            width: item ? Math.min(item.implicitWidth, overlays.width - 48) : 0
            height: item ? Math.min(item.implicitHeight, overlays.height - y - 24) : 0
            active: overlays.bars.drafting && overlays.sheets.rejectingID === ""
                    && overlays.sheets.quickLookID === ""
            focus: active
            Component.onCompleted: setSource(Qt.resolvedUrl("../Rules/RuleEditor.qml"),
                                             { focus: true, fromDraft: true })

            Connections {
                target: ruleEditor.item

                function onClosed() {
                    overlays.bars.closeDraft()
                }
            }
        }
    }
}
