import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Kit
import Rizozazez.Documents

// The middle pane of the documents screen: the review queue, the library or
// a search, under a header with the section's title, count, explanatory
// line and controls. Everything shown comes from the model through the
// list's presenters; every control calls a model operation.
Item {
    id: list

    property var model: AppModel

    readonly property bool glass: Theme.skin === "glass"
    readonly property alias rows: rowModel
    readonly property alias header: headerTexts
    readonly property alias view: rowView

    DocumentListRows {
        id: rowModel
        model: list.model
        markGround: Theme.palette.checkGround
        markInk: Theme.palette.text
    }
    DocumentListHeader {
        id: headerTexts
        model: list.model
    }
    Connections {
        target: Language
        function onLanguageChanged() { rowModel.refresh() }
    }
    // The selected row stays in sight however the selection moves (J and K,
    // the arrows, a document opened from elsewhere): once the rows have
    // settled, the list scrolls only as far as it must.
    Connections {
        target: rowModel
        function onSelectedRowChanged() { Qt.callLater(list.showSelectedRow) }
        // Other documents in the same rows (another section, a new search):
        // the list starts again at its first row.
        function onReplaced() {
            rowView.positionViewAtBeginning()
            Qt.callLater(list.showSelectedRow)
        }
    }
    function showSelectedRow() {
        if (rowModel.selectedRow >= 0)
            rowView.positionViewAtIndex(rowModel.selectedRow, ListView.Contain)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            id: headerColumn
            objectName: "listHeader"
            Layout.fillWidth: true
            Layout.leftMargin: list.glass ? 18 : 22
            Layout.rightMargin: list.glass ? 18 : 22
            Layout.topMargin: list.glass ? 14 : 20
            Layout.bottomMargin: list.glass ? 6 : 12
            spacing: 10

            RowLayout {
                objectName: "titleRow"
                visible: !list.glass
                Layout.fillWidth: true
                Text {
                    objectName: "listTitle"
                    Layout.alignment: Qt.AlignBaseline
                    text: (Language.code, headerTexts.title)
                    textFormat: Text.PlainText
                    font: Theme.fonts.serifText(26)
                    color: Theme.palette.text
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "listCount"
                    Layout.alignment: Qt.AlignBaseline
                    text: (Language.code, headerTexts.countLine)
                    textFormat: Text.PlainText
                    font: Theme.fonts.mono(11)
                    color: Theme.palette.textSecondary
                }
            }
            Text {
                objectName: "listSubtitle"
                visible: text.length > 0
                Layout.fillWidth: true
                text: (Language.code, headerTexts.subtitle)
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize > 0 ? font.pixelSize * 1.2 + 2 : 16
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            // Only a library search has chips: the model keeps the last
            // search's filters when the list moves to Needs review.
            SearchFilterChips {
                id: searchChips
                visible: headerTexts.searching && searchChips.presenter.chips.length > 0
                Layout.fillWidth: true
                model: list.model
            }
            // Its links keep their whole text: what does not fit on the
            // line goes on the next.
            Flow {
                objectName: "searchRow"
                visible: headerTexts.searching
                Layout.fillWidth: true
                spacing: 14
                UnderlineLink {
                    objectName: "saveSearch"
                    visible: headerTexts.offersSaveSearch
                    text: (Language.code, Texts.l("Save search"))
                    onClicked: headerTexts.saveSearch()
                }
                Hoverable {
                    id: sortButton
                    objectName: "sortMenuButton"
                    inset: 4
                    cornerRadius: 3
                    implicitWidth: sortLabel.implicitWidth
                    implicitHeight: sortLabel.implicitHeight
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: sortText.text
                    RowLayout {
                        id: sortLabel
                        spacing: 3
                        Text {
                            id: sortText
                            text: (Language.code, headerTexts.sortLabel)
                            textFormat: Text.PlainText
                            font: Theme.fonts.sans(12)
                            color: Theme.palette.textSecondary
                        }
                        Icon {
                            name: "chevron-down"
                            size: 8
                            color: Theme.palette.textSecondary
                        }
                    }
                    TapHandler {
                        onTapped: sortMenu.openUnder(sortButton)
                    }
                    ThemedMenu {
                        id: sortMenu
                        objectName: "sortMenu"
                        Repeater {
                            model: (Language.code, headerTexts.sorts)
                            delegate: ThemedMenuItem {
                                required property var modelData
                                text: modelData.name
                                checkable: true
                                exclusive: true
                                checked: modelData.current
                                onTriggered: {
                                    sortMenu.close()
                                    headerTexts.chooseSort(modelData.sort)
                                }
                            }
                        }
                    }
                }
                UnderlineLink {
                    objectName: "rejectedSwitch"
                    visible: headerTexts.rejectedSwitch.length > 0
                    text: (Language.code, headerTexts.rejectedSwitch)
                    linkColor: Theme.palette.textSecondary
                    onClicked: headerTexts.toggleRejected()
                }
                UnderlineLink {
                    objectName: "addFilter"
                    text: (Language.code, Texts.l("Add filter"))
                    linkColor: Theme.palette.textSecondary
                    ToolTip.visible: hovered
                    ToolTip.delay: 800
                    ToolTip.text: (Language.code, headerTexts.filterSyntax)
                    onClicked: headerTexts.addFilter()
                    AddFilterMenu {
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        model: list.model
                        fallback: headerColumn
                    }
                }
            }
            SelectionBar {
                objectName: "selectionBar"
                visible: headerTexts.selectionArea === 2
                Layout.fillWidth: true
                header: headerTexts
            }
            Text {
                objectName: "selectionHint"
                visible: headerTexts.selectionArea === 1
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Ctrl-click or Shift-click to choose several, then approve them together."))
                textFormat: Text.PlainText
                font: Theme.fonts.sans(11)
                color: Theme.palette.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                objectName: "libraryFilterRow"
                visible: headerTexts.inLibrary && !headerTexts.searching
                spacing: 14
                UnderlineLink {
                    objectName: "showAll"
                    active: !headerTexts.mergedFilter
                    text: (Language.code, Texts.l("All"))
                    onClicked: headerTexts.showAll()
                }
                UnderlineLink {
                    objectName: "showMerged"
                    active: headerTexts.mergedFilter
                    text: (Language.code, Texts.l("Merged"))
                    ToolTip.visible: hovered
                    ToolTip.delay: 800
                    ToolTip.text: (Language.code, Texts.l("Documents another copy was merged into: one entry, every file kept"))
                    onClicked: headerTexts.showMerged()
                }
            }
            RowLayout {
                objectName: "duplicatesRow"
                visible: headerTexts.showsDuplicatesRow
                Layout.fillWidth: true
                spacing: 14
                UnderlineLink {
                    objectName: "reviewAll"
                    active: !headerTexts.duplicatesFilter
                    text: (Language.code, Texts.l("All"))
                    onClicked: headerTexts.showAllReview()
                }
                UnderlineLink {
                    objectName: "reviewDuplicates"
                    active: headerTexts.duplicatesFilter
                    text: (Language.code, headerTexts.possibleDuplicates)
                    onClicked: headerTexts.showDuplicates()
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                UnderlineLink {
                    objectName: "mergeExact"
                    visible: headerTexts.exactCopies >= 1
                    text: (Language.code, Texts.l("Merge %lld exact copies", [headerTexts.exactCopies]))
                    ToolTip.visible: hovered
                    ToolTip.delay: 800
                    ToolTip.text: (Language.code, Texts.l("Same vendor, number, total and date: each is merged into its original, every file kept. Weaker matches stay here."))
                    onClicked: headerTexts.mergeAllStrong()
                }
            }
        }

        Rule {
            visible: !list.glass
            Layout.fillWidth: true
            color: Theme.palette.paneRule
        }

        ListView {
            id: rowView
            objectName: "documentRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: rowModel
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            // Near the end of what is read, the next window of the library.
            onAtYEndChanged: {
                if (atYEnd && rowModel.canFetchMoreRows())
                    rowModel.fetchMoreRows()
            }

            delegate: Item {
                id: slot
                required property int index
                required property string documentID
                required property var model

                width: rowView.width
                height: row.implicitHeight

                DocumentRow {
                    id: row
                    width: slot.width
                    documentID: slot.documentID
                    vendor: slot.model.vendor
                    vendorMarked: slot.model.vendorMarked
                    subtitle: slot.model.subtitle
                    subtitleMarked: slot.model.subtitleMarked
                    reasonLine: slot.model.reasonLine
                    snippet: slot.model.snippet
                    amount: slot.model.amount
                    amountMarked: slot.model.amountMarked
                    hasAmount: slot.model.hasAmount
                    amountUnsure: slot.model.amountUnsure
                    secondLine: slot.model.secondLine
                    thirdLine: slot.model.thirdLine
                    receivedBadge: slot.model.receivedBadge
                    receivedHelp: slot.model.receivedHelp
                    notesBadge: slot.model.notesBadge
                    notesHelp: slot.model.notesHelp
                    spoken: slot.model.spoken
                    selected: slot.model.selected
                    last: slot.model.last
                    Accessible.onPressAction: rowModel.select(slot.documentID)
                }
                Hoverable {
                    anchors.fill: parent
                    inset: 0
                    cornerRadius: 0
                    z: -1
                }
                MouseArea {
                    objectName: "rowClick"
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    onClicked: mouse => {
                        // The letter keys act on the chosen document, not
                        // in the search field that found it.
                        list.forceActiveFocus(Qt.MouseFocusReason)
                        rowModel.click(slot.documentID, mouse.modifiers)
                    }
                }
            }

            // A column, not a layout: the list places its footer while it
            // replaces its rows, before any layout in it has caught up.
            footer: Column {
                width: rowView.width
                spacing: 0
                // An empty list says why, rather than showing nothing.
                Text {
                    objectName: "emptyLine"
                    visible: rowView.count === 0 && text !== ""
                    x: 24
                    width: parent.width - 48
                    topPadding: 20
                    bottomPadding: 20
                    text: (Language.code, headerTexts.emptyLine)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.textSecondary
                }
                Item {
                    width: parent.width
                    height: mergeAll.implicitHeight + 28
                    visible: headerTexts.offersMergeAllStrong
                    UnderlineLink {
                        id: mergeAll
                        objectName: "mergeAllStrong"
                        anchors.centerIn: parent
                        text: (Language.code, Texts.l("Merge all strong matches"))
                        ToolTip.visible: hovered
                        ToolTip.delay: 800
                        ToolTip.text: (Language.code, Texts.l("Merges every pair with the same vendor, number, total and date, keeping the best original. Weaker matches stay here."))
                        onClicked: headerTexts.mergeAllStrong()
                    }
                }
                ApprovedSection {
                    objectName: "approvedSection"
                    visible: headerTexts.showsApproved
                    width: parent.width
                    header: headerTexts
                }
                EmailsSection {
                    objectName: "emailsSection"
                    visible: headerTexts.inLibrary && headerTexts.emailCount >= 1
                    width: parent.width
                    header: headerTexts
                }
            }
        }
    }
}
