import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Lock
import Rizozazez.Security
import Kit
import Settings

// Rotating the store key: the "Store key" row, then the rotation's progress,
// its end or its problem with a retry, and the sheet that asks for the
// recovery words once the user proved who they are.
ColumnLayout {
    id: root

    objectName: "storeKeyRows"

    // The app lock that asks who is there before the sheet opens.
    property QtObject lock: AppLock

    readonly property StoreKeyRowsModel rows: StoreKeyRowsModel {
        model: AppModel
        lock: root.lock
    }

    spacing: 0

    SettingRow {
        Layout.fillWidth: true
        label: (Language.code, Texts.l("Store key"))
        note: (Language.code, Texts.l("Rotating it re-encrypts every document and the database with a new key, in the background. Your recovery key stays the same words."))

        PaperButton {
            objectName: "rotateStoreKeyButton"
            kind: "secondary"
            buttonHeight: 30
            enabled: root.rows.canRotate
            text: (Language.code, Texts.l("Rotate store key…"))
            onClicked: root.rows.askToRotate()
        }
    }
    ColumnLayout {
        objectName: "rotationStatus"
        Layout.fillWidth: true
        Layout.topMargin: 6
        // Under the row's control column (a settings row's label is 170
        // wide, then 14 of space); a layout mirrors the margin in Arabic.
        Layout.leftMargin: 184
        visible: root.rows.state !== ""
        spacing: 8

        InlineProblem {
            objectName: "rotationProblem"
            Layout.fillWidth: true
            visible: root.rows.state === "problem"
            shown: root.rows.state === "problem"
            text: root.rows.problem
        }
        UnderlineLink {
            objectName: "rotationRetry"
            visible: root.rows.state === "problem"
            text: (Language.code, Texts.l("Try again"))
            active: true
            onClicked: root.rows.retry()
        }
        Text {
            objectName: "rotationDone"
            Layout.fillWidth: true
            visible: root.rows.state === "finished"
            text: (Language.code, Texts.l("Done: every document and the database use the new key. The old key opens nothing."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.text
        }
        Text {
            objectName: "rotationOthersNeedWords"
            Layout.fillWidth: true
            visible: root.rows.state === "finished" && root.rows.othersNeedWords
            text: (Language.code, Texts.l("Other computers will need the recovery words once"))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.text
        }
        Item {
            objectName: "rotationBar"
            Layout.fillWidth: true
            Layout.maximumWidth: 420
            implicitHeight: 6
            visible: root.rows.state === "progress"

            Rectangle {
                anchors.fill: parent
                radius: 3
                color: Theme.palette.rule
            }
            Rectangle {
                objectName: "rotationBarFill"
                width: parent.width * Math.max(0, Math.min(1, root.rows.progressValue / root.rows.progressTotal))
                height: parent.height
                radius: 3
                color: Theme.palette.controlTint
            }
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.rows.progressText
        }
        Text {
            objectName: "rotationProgressText"
            Layout.fillWidth: true
            visible: root.rows.state === "progress"
            text: (Language.code, root.rows.progressText)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
    }

    Connections {
        target: root.rows
        function onAskingChanged() {
            if (root.rows.asking)
                sheet.open()
            else
                sheet.close()
        }
    }

    // The sheet over the whole window while the words are asked for; made
    // afresh each time it opens.
    Popup {
        id: sheet

        objectName: "rotateStoreKeyPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        padding: 0
        onClosed: root.rows.asking = false

        Overlay.modal: Rectangle {
            color: Theme.palette.sheetScrim
        }
        background: null
        contentItem: FittedSheet {
            room: sheet.parent
            active: root.rows.asking
            focus: true
            sourceComponent: RotateStoreKeySheet {
                focus: true
                onDismissed: sheet.close()
            }
        }
    }
}
