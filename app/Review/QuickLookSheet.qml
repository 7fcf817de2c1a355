import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Rizozazez
import Rizozazez.Review
import Detail
import Kit

// One document's file, large, over the main window: the vendor and the hint
// above, the pages below with the fields' boxes (those a review reason names
// marked). Read only; Space or Escape closes it.
FocusScope {
    id: sheet

    objectName: "quickLookSheet"

    required property ReviewSheets sheets
    required property string documentID

    QuickLook {
        id: look
        model: AppModel
        documentID: sheet.documentID
    }

    // Taken when the sheet is made, from the screen the window is on.
    readonly property size frame: look.size(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight)

    implicitWidth: frame.width
    implicitHeight: frame.height

    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Space && event.modifiers === Qt.NoModifier)
                || event.key === Qt.Key_Escape) {
            event.accepted = true
            sheet.sheets.closeQuickLook()
        }
    }

    Component.onCompleted: forceActiveFocus()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            Layout.bottomMargin: 10

            Text {
                objectName: "quickLookVendor"
                Layout.fillWidth: true
                text: look.vendor
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                font: Theme.fonts.sans(13, Font.Medium)
                color: Theme.palette.text
            }
            Text {
                objectName: "quickLookHint"
                text: (Language.code, Texts.l("Space or Esc to close"))
                textFormat: Text.PlainText
                font: Theme.fonts.mono(10.5)
                color: Theme.palette.textSecondary
            }
        }
        Rule {
            Layout.fillWidth: true
        }
        OriginalPreview {
            objectName: "quickLookPreview"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: look.found
            documentID: look.found ? sheet.documentID : ""
            highlights: look.boxes
            clip: true
        }
        Item {
            visible: !look.found
            Layout.fillHeight: true
        }
    }
}
