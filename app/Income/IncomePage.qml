import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit
import Detail

// The first page of the document behind an invoice or a payout, on the page
// colour, with a caption under it; "No PDF" and the caller's sentence when
// there is no stored file.
ColumnLayout {
    id: page

    // The document with a stored file; empty when there is none.
    property string documentID
    property string caption
    // "· 48 KB" beside the caption, never cut with it; empty without.
    property string captionSize
    property string missing
    // "page 1 / 3", or empty.
    property string pageLine
    // The width of the pane it stands in, whose values column keeps 300
    // points beside it: in a narrow window the page gives way, to 180.
    property real paneWidth
    readonly property real shownWidth: Math.max(180, Math.min(Theme.metrics.pageWidth,
                                                              paneWidth - 24 - 28 - 300))

    Layout.fillWidth: false
    Layout.preferredWidth: shownWidth
    Layout.maximumWidth: shownWidth
    Layout.fillHeight: true
    spacing: 10

    PageGround {
        objectName: "incomePageArea"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: 24
        Layout.topMargin: 24

        OriginalPreview {
            objectName: "incomePreview"
            anchors.fill: parent
            visible: page.documentID.length > 0
            documentID: page.documentID
        }
        ColumnLayout {
            objectName: "noPdf"
            visible: page.documentID.length === 0
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 8

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: (Language.code, Texts.l("No PDF"))
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.fonts.serifText(22)
                color: Theme.palette.onPage
            }
            Text {
                objectName: "pageMissing"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.missing
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize + 2
                font: Theme.fonts.sans(12)
                color: Theme.palette.onPage
                opacity: 0.7
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.bottomMargin: 24
        spacing: 8

        Row {
            Layout.fillWidth: true
            spacing: 4

            Text {
                objectName: "pageCaption"
                width: Math.min(implicitWidth, parent.width - captionSize.implicitWidth - parent.spacing)
                text: page.caption
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
            Text {
                id: captionSize
                objectName: "pageCaptionSize"
                visible: text !== ""
                text: page.captionSize
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
        }
        Text {
            objectName: "pageCount"
            visible: page.pageLine.length > 0
            text: page.pageLine
            textFormat: Text.PlainText
            font: Theme.fonts.mono(11)
            color: Theme.palette.textSecondary
        }
    }
}
