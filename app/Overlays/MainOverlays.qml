import QtQuick
import Kit
import Rizozazez
import Rizozazez.Overlays

// What floats over the main window's content: the whole window takes dropped
// files, and three lines float over its bottom edge (the toast with its
// "Undo", the offer to remember a correction for the vendor, the progress
// line). Everything shown is a field of the model; the lines' timers live in
// `lines`.
Item {
    id: overlays

    anchors.fill: parent

    OverlayLines {
        id: lines

        model: AppModel
    }

    // Whether a sheet or an alert of the window shows: it then has the keys.
    SheetFields {
        id: modals

        model: AppModel
    }

    DropTarget {
        id: dropTarget

        model: AppModel
    }

    // The window hooks: the model gets the window's undo stack and a way to
    // reopen the main window, and closes the store when the program quits.
    Component.onCompleted: OverlayHooks.contentShown(AppModel)
    onVisibleChanged: if (visible) OverlayHooks.contentShown(AppModel)

    DropArea {
        id: dropArea

        objectName: "dropArea"
        anchors.fill: parent
        // No highlight follows a hovering drag.
        onEntered: drag => drag.accepted = dropTarget.accepts(drag.formats)
        onDropped: drop => {
            const data = []
            const types = dropTarget.dataTypes(drop.formats)
            const suggested = drop.formats.indexOf("application/x-kde-suggestedfilename") >= 0
                ? drop.getDataAsString("application/x-kde-suggestedfilename") : ""
            for (let index = 0; index < types.length; ++index)
                data.push({ type: types[index], name: suggested,
                            bytes: drop.getDataAsArrayBuffer(types[index]) })
            const urls = drop.hasUrls ? drop.urls : []
            if (dropTarget.take(urls, data))
                drop.acceptProposedAction()
            else
                drop.accepted = false
        }
    }

    ToastNote {
        id: toast

        objectName: "toast"
        visible: lines.showsToast
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: lines.toastBottom

        Row {
            spacing: 12

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: lines.toastText
                textFormat: Text.PlainText
                font: Theme.fonts.sans(13, Font.Normal)
                color: Theme.palette.onInverse
            }
            UnderlineLink {
                objectName: "undoLink"
                anchors.verticalCenter: parent.verticalCenter
                visible: lines.showsUndo
                text: Texts.l("Undo")
                linkColor: Theme.palette.onInverse
                onClicked: lines.undoMerge()
            }
        }
    }

    ToastNote {
        id: offer

        objectName: "offer"
        visible: lines.showsOffer
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: lines.offerBottom

        Row {
            spacing: 14

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: lines.offerQuestion
                textFormat: Text.PlainText
                font: Theme.fonts.sans(13, Font.Normal)
                color: Theme.palette.onInverse
            }
            PaperButton {
                anchors.verticalCenter: parent.verticalCenter
                kind: "accent"
                buttonHeight: 28
                text: Texts.l("Yes")
                onClicked: lines.rememberOffer()
            }
            UnderlineLink {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.l("Just this one")
                linkColor: Theme.palette.onInverse
                onClicked: lines.dismissOffer()
            }
        }
    }

    // "Yes" is the window's default action while the offer shows.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: lines.showsOffer && modals.current === ""
        onActivated: lines.rememberOffer()
    }

    ToastNote {
        id: progress

        objectName: "progress"
        compact: true
        visible: lines.showsProgress
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16

        Text {
            objectName: "progressText"
            text: Language.code, lines.progressText
            textFormat: Text.PlainText
            font: Theme.fonts.mono(11, Font.Normal)
            color: Theme.palette.onInverse
        }
    }
}
