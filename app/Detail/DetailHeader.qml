import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Kit

// The top of the fields column: the kind, where the document came from, its
// state in the ledger and the page control; the vendor and total as the
// title; for a foreign currency the conversion with its rate links, or the
// line saying its rate is missing. A hairline closes it.
ColumnLayout {
    id: header

    required property var fields
    required property Item detail
    readonly property bool glass: Theme.skin === "glass"
    readonly property bool pageShown: detail.pageShown

    spacing: 8

    RowLayout {
        objectName: "headerTopLine"
        Layout.fillWidth: true
        spacing: 0

        KindMenu {
            objectName: "kindMenu"
            fields: header.fields
        }
        Text {
            objectName: "metaLine"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.rightMargin: 12
            // In Arabic, right-to-left marks around the separators keep each
            // part in its place when a part is Latin (an origin, a sender).
            text: {
                // Interface::separator(): the Arabic comma beside Arabic-Indic digits.
                const separator = Language.rightToLeft && Language.arabicIndicDigits ? "\u060c "
                                                                                    : " \u00b7 "
                return Language.rightToLeft
                        ? ("\u200F" + separator + header.fields.metaLine).split(separator)
                              .join("\u200F" + separator + "\u200F")
                        : separator + header.fields.metaLine
            }
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            font: header.glass ? Theme.fonts.sans(11, Font.Medium) : Theme.fonts.mono(11)
            color: Theme.palette.textSecondary
            Accessible.name: header.fields.metaLine
            // Cut to fit, the line shows its whole text when pointed at.
            readonly property string tip: truncated ? header.fields.metaLine : ""
            ToolTip.visible: metaHover.hovered && tip !== ""
            ToolTip.delay: 800
            ToolTip.text: tip

            HoverHandler {
                id: metaHover
            }
        }
        // The state gives way before the chip and the toggle in a narrow
        // pane, so that the fields below keep the pane's width.
        Kicker {
            objectName: "stateClosed"
            visible: header.fields.stateLook === "closed"
            Layout.minimumWidth: 0
            Layout.maximumWidth: implicitWidth
            Layout.fillWidth: true
            elide: Text.ElideRight
            maximumLineCount: 1
            label: header.fields.stateText
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Kicker {
            objectName: "stateLedger"
            visible: header.fields.stateLook === "ledger"
            Layout.minimumWidth: 0
            Layout.maximumWidth: implicitWidth
            Layout.fillWidth: true
            elide: Text.ElideRight
            maximumLineCount: 1
            label: header.fields.stateText
            size: 11
            tracking: 0
            color: Theme.palette.text
        }
        ChecksChip {
            objectName: "checksChip"
            fields: header.fields
            detail: header.detail
        }
        Hoverable {
            id: pageToggle
            objectName: "pageToggle"
            Layout.leftMargin: 12
            inset: 4
            cornerRadius: 3
            implicitWidth: 16
            implicitHeight: 16
            readonly property string tip: header.pageShown ? Texts.l("Hide the page (P)")
                                                           : Texts.l("Show the page (P)")
            Accessible.role: Accessible.Button
            Accessible.name: tip
            Accessible.onPressAction: header.detail.togglePage()
            ToolTip.visible: pageToggle.hovered
            ToolTip.delay: 800
            ToolTip.text: tip

            Icon {
                name: "sidebar-right"
                size: 15
                color: header.pageShown ? Theme.palette.text : Theme.palette.textSecondary
            }
            TapHandler {
                onTapped: header.detail.togglePage()
            }
        }
    }

    // The layout gives the title's holder its height, not the title: a
    // wrapped text given a height elides to fit it, and would keep the one
    // line it had in another look's face. The title's lines change with the
    // width the layout gives it, while the layout is placing its items, and
    // a layout does not hear of a size changed then: the holder takes the
    // title's height once the layout is done, and the layout places it anew.
    Item {
        id: titleHolder
        Layout.fillWidth: true
        implicitHeight: titleHeight

        property real titleHeight: 0
        function takeTitleHeight() {
            titleHeight = title.implicitHeight
        }
        Component.onCompleted: takeTitleHeight()

        Text {
            id: title
            objectName: "detailTitle"
            width: parent.width
            onImplicitHeightChanged: Qt.callLater(titleHolder.takeTitleHeight)
            text: header.fields.titleMarked !== "" ? header.fields.titleMarked : header.fields.title
            textFormat: header.fields.titleMarked !== "" ? Text.RichText : Text.PlainText
            font: Theme.fonts.serifText(30)
            color: Theme.palette.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
    }

    ColumnLayout {
        objectName: "conversion"
        Layout.fillWidth: true
        visible: header.fields.converted !== ""
        spacing: 4

        Text {
            Layout.fillWidth: true
            text: header.fields.converted
            textFormat: Text.PlainText
            font: Theme.fonts.mono(11)
            color: Theme.palette.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Row {
            spacing: 12
            visible: header.fields.offersRateChange

            UnderlineLink {
                objectName: "changeRate"
                text: Texts.l("Change rate…")
                onClicked: header.fields.changeRate()
            }
            UnderlineLink {
                objectName: "useDaysRate"
                visible: header.fields.offersDaysRate
                text: Texts.l("Use the day's rate")
                linkColor: Theme.palette.textSecondary
                onClicked: header.fields.useDaysRate()
            }
        }
    }

    Row {
        objectName: "missingRate"
        visible: header.fields.missingRate !== ""
        spacing: 10

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: header.fields.missingRate
            textFormat: Text.PlainText
            font: Theme.fonts.mono(11)
            color: Theme.palette.check
        }
        UnderlineLink {
            objectName: "enterRate"
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.l("Enter it…")
            onClicked: header.fields.enterRate()
        }
    }

    Item {
        Layout.preferredHeight: 4
    }
    Rule {
        Layout.fillWidth: true
    }
}
