import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Root
import Kit

// The settings window's categories pane: the business's categories with
// their names, kinds, accountant codes and document counts, their order and
// archiving; then new categories, the accountant's kit and the archived
// categories to restore. Names and codes typed stay drafts until Return.
Item {
    id: pane

    objectName: "categoriesPane"

    readonly property alias settings: cats
    // The table as the presenter gives it; each row draws from its place in it.
    readonly property var rows: (Language.code, cats.rows)
    readonly property var archivedRows: (Language.code, cats.archivedRows)
    // The category a move button was pressed on, and which way: the button
    // follows the category to its new place so that it can be pressed again.
    property var follow: ({})

    CategorySettings {
        id: cats

        model: AppModel
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 32
            y: 28
            width: scroller.width - 64
            spacing: 0

            SettingsHeader {
                Layout.fillWidth: true
                title: (Language.code, Texts.l("Categories"))
                text: (Language.code, Texts.l("The headings your documents are booked under. The code is the account your accountant uses for it; it goes in the CSV. Archiving a category takes it out of the pickers; documents already in it keep it."))
            }
            RowLayout {
                objectName: "categoriesHead"
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                spacing: 14

                CategoriesHeadCell {
                    Layout.fillWidth: true
                    label: (Language.code, Texts.l("Name"))
                }
                CategoriesHeadCell {
                    Layout.preferredWidth: 70
                    label: (Language.code, Texts.l("Kind"))
                }
                CategoriesHeadCell {
                    Layout.preferredWidth: 90
                    label: (Language.code, Texts.l("Code"))
                }
                CategoriesHeadCell {
                    Layout.preferredWidth: 44
                    horizontalAlignment: Text.AlignRight
                    label: (Language.code, Texts.l("Docs"))
                }
                Item {
                    Layout.preferredWidth: 120
                }
            }
            RowsColumn {
                spacing: 0
                visible: rowRepeater.count > 0

                Repeater {
                    id: rowRepeater

                    // By place, so that a reload redraws the rows where they
                    // stand and a field being typed in keeps its focus.
                    model: pane.rows.length

                    Item {
                        id: categoryRow

                        required property int index
                        readonly property var row: pane.rows[index] || ({})

                        // Keeps a pressed move button with its category: once
                        // the row is drawn, the same button, or the other one
                        // where the row now stands at an end.
                        function takeFocus(up) {
                            const button = up ? (row.first ? moveDown : moveUp)
                                              : (row.last ? moveUp : moveDown)
                            button.forceActiveFocus(Qt.TabFocusReason)
                        }

                        objectName: "categoryRow"
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        implicitHeight: cells.implicitHeight + 12
                        onRowChanged: {
                            if (pane.follow.id === undefined || row.id !== pane.follow.id)
                                return
                            const up = pane.follow.up === true
                            pane.follow = ({})
                            Qt.callLater(() => takeFocus(up))
                        }

                        RowLayout {
                            id: cells

                            y: 6
                            width: parent.width
                            spacing: 14

                            PaperField {
                                objectName: "categoryName"
                                Layout.fillWidth: true
                                Layout.minimumWidth: 60
                                tracksFocus: true
                                compact: true
                                font: Theme.fonts.sans(13)
                                // Shut on the accountant profile, and looking it.
                                color: enabled ? Theme.palette.text : Theme.palette.textSecondary
                                placeholderText: (Language.code, Texts.l("Name"))
                                text: categoryRow.row.name || ""
                                enabled: !cats.accountant
                                onTextEdited: cats.setName(categoryRow.row.id, text)
                                onAccepted: cats.commitName(categoryRow.row.id)
                            }
                            Text {
                                objectName: "categoryKind"
                                Layout.preferredWidth: 70
                                text: categoryRow.row.kindWord || ""
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                                font: Theme.fonts.mono(11)
                                color: categoryRow.row.income === true ? Theme.palette.good
                                                                       : Theme.palette.textSecondary
                            }
                            PaperField {
                                objectName: "categoryCode"
                                Layout.preferredWidth: 90
                                Layout.maximumWidth: 90
                                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                                implicitWidth: 90
                                tracksFocus: true
                                compact: true
                                font: Theme.fonts.mono(12)
                                placeholderText: "—"
                                text: categoryRow.row.code || ""
                                Accessible.name: (Language.code, Texts.l("Code"))
                                onTextEdited: cats.setCode(categoryRow.row.id, text)
                                onAccepted: cats.commitCode(categoryRow.row.id)
                            }
                            Text {
                                objectName: "categoryCount"
                                Layout.preferredWidth: 44
                                text: categoryRow.row.countText || ""
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignRight
                                font: Theme.fonts.mono(11)
                                color: Theme.palette.textSecondary
                            }
                            RowLayout {
                                Layout.preferredWidth: 120
                                Layout.maximumWidth: 120
                                spacing: 6

                                CategoryMoveButton {
                                    id: moveUp

                                    objectName: "categoryMoveUp"
                                    glyph: "↑"
                                    tip: (Language.code, Texts.l("Move up"))
                                    enabled: categoryRow.row.first === false
                                    onClicked: {
                                        pane.follow = { id: categoryRow.row.id, up: true }
                                        if (!cats.moveUp(categoryRow.row.id))
                                            pane.follow = ({})
                                    }
                                }
                                CategoryMoveButton {
                                    id: moveDown

                                    objectName: "categoryMoveDown"
                                    glyph: "↓"
                                    tip: (Language.code, Texts.l("Move down"))
                                    enabled: categoryRow.row.last === false
                                    onClicked: {
                                        pane.follow = { id: categoryRow.row.id, up: false }
                                        if (!cats.moveDown(categoryRow.row.id))
                                            pane.follow = ({})
                                    }
                                }
                                Item {
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 4
                                }
                                UnderlineLink {
                                    objectName: "categoryArchive"
                                    Layout.maximumWidth: 80
                                    text: (Language.code, Texts.l("Archive"))
                                    linkColor: Theme.palette.danger
                                    onClicked: cats.archive(categoryRow.row.id)
                                }
                            }
                        }
                        Rule {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            color: Theme.palette.rule
                        }
                    }
                }
            }
            Text {
                objectName: "accountantCategoriesNote"
                visible: cats.accountant
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: (Language.code, Texts.l("As the accountant you set the codes; the owner names and adds the categories."))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
            RowLayout {
                objectName: "newCategoryForm"
                visible: !cats.accountant
                Layout.fillWidth: true
                Layout.topMargin: 14
                spacing: 10

                PaperField {
                    objectName: "newCategoryName"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 260
                    tracksFocus: true
                    compact: false
                    font: Theme.fonts.sans(13)
                    placeholderText: (Language.code, Texts.l("New category"))
                    text: cats.newName
                    onTextEdited: cats.newName = text
                    onAccepted: cats.add()
                }
                PaperPicker {
                    objectName: "newCategoryKind"
                    title: (Language.code, Texts.l("Kind"))
                    options: (Language.code, cats.kindOptions)
                    selection: cats.newKind
                    onActivated: value => cats.newKind = value
                }
                PaperButton {
                    objectName: "addCategory"
                    kind: "primary"
                    buttonHeight: 30
                    text: (Language.code, Texts.l("Add"))
                    enabled: cats.canAdd
                    onClicked: cats.add()
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            InlineProblem {
                objectName: "categoriesProblem"
                Layout.fillWidth: true
                text: cats.problem
            }
            SettingRow {
                objectName: "accountantKitRow"
                Layout.fillWidth: true
                Layout.topMargin: 14
                label: (Language.code, Texts.l("Accountant kit"))
                note: cats.kitResult !== "" ? cats.kitResult
                                            : (Language.code, Texts.l("A zip from your accountant: their codes go on the categories with the same name, and their preset becomes the one Hand to accountant starts with."))

                PaperButton {
                    objectName: "importAccountantKit"
                    kind: "secondary"
                    buttonHeight: 30
                    text: (Language.code, Texts.l("Import accountant kit…"))
                    onClicked: cats.importKit()
                }
            }
            SectionLabel {
                objectName: "archivedCategoriesLabel"
                visible: pane.archivedRows.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 26
                Layout.bottomMargin: 6
                label: (Language.code, Texts.l("Archived"))
            }
            RowsColumn {
                spacing: 0
                visible: archivedCategoryRows.count > 0

                Repeater {
                    id: archivedCategoryRows
                    model: pane.archivedRows

                    Item {
                        id: archivedRow

                        required property var modelData

                        objectName: "archivedCategoryRow"
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        implicitHeight: archivedCells.implicitHeight + 16

                        RowLayout {
                            id: archivedCells

                            y: 8
                            width: parent.width

                            Text {
                                objectName: "archivedCategoryName"
                                Layout.fillWidth: true
                                text: archivedRow.modelData.name
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                                font: Theme.fonts.sans(13)
                                color: Theme.palette.textSecondary
                            }
                            Text {
                                objectName: "archivedCategoryCount"
                                text: archivedRow.modelData.countText
                                textFormat: Text.PlainText
                                font: Theme.fonts.mono(11)
                                color: Theme.palette.textSecondary
                            }
                            UnderlineLink {
                                objectName: "restoreCategory"
                                text: (Language.code, Texts.l("Restore"))
                                onClicked: cats.restore(archivedRow.modelData.id)
                            }
                        }
                        Rule {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            color: Theme.palette.rule
                        }
                    }
                }
            }
        }
    }
}
