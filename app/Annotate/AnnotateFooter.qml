import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Annotate
import Kit
import Rules

// The row under the page: page switching for documents of two pages or
// more, the count of marks, Undo and Redo, Flatten, the problem of the
// last save, Cancel and Save as copy.
RowLayout {
    id: footer

    required property AnnotatePresenter presenter

    signal cancelled()

    objectName: "annotateFooter"
    spacing: 14

    PlainTextButton {
        objectName: "annotatePreviousPage"
        visible: footer.presenter.pageCount >= 2
        inset: 4
        enabled: footer.presenter.page > 0
        Accessible.name: (Language.code, Texts.l("Previous page"))
        Icon {
            name: Language.rightToLeft ? "chevron-right" : "chevron-left"
            size: 12
            color: Theme.palette.text
        }
        onClicked: footer.presenter.previousPage()
    }
    Text {
        objectName: "annotatePageLine"
        visible: footer.presenter.pageCount >= 2
        text: (Language.code, footer.presenter.pageLine)
        textFormat: Text.PlainText
        font: Theme.fonts.mono(11)
        color: Theme.palette.textSecondary
    }
    PlainTextButton {
        objectName: "annotateNextPage"
        visible: footer.presenter.pageCount >= 2
        inset: 4
        enabled: footer.presenter.page + 1 < footer.presenter.pageCount
        Accessible.name: (Language.code, Texts.l("Next page"))
        Icon {
            name: Language.rightToLeft ? "chevron-left" : "chevron-right"
            size: 12
            color: Theme.palette.text
        }
        onClicked: footer.presenter.nextPage()
    }

    Text {
        objectName: "annotateMarkCount"
        text: (Language.code, footer.presenter.marksLine)
        textFormat: Text.PlainText
        font: Theme.fonts.mono(11)
        color: Theme.palette.textSecondary
    }
    UnderlineLink {
        objectName: "annotateUndo"
        text: (Language.code, Texts.l("Undo"))
        enabled: footer.presenter.canUndo
        onClicked: footer.presenter.undo()
    }
    UnderlineLink {
        objectName: "annotateRedo"
        text: (Language.code, Texts.l("Redo"))
        enabled: footer.presenter.canRedo
        onClicked: footer.presenter.redo()
    }
    RulesCheckBox {
        id: flattenBox

        objectName: "annotateFlatten"
        text: (Language.code, Texts.l("Flatten"))
        checked: footer.presenter.flatten
        enabled: !footer.presenter.saving
        onToggled: on => footer.presenter.flatten = on
        ToolTip.visible: hovered
        ToolTip.delay: 800
        ToolTip.text: (Language.code, Texts.l("Burn the marks into the pages: every viewer shows them and nobody can remove them. The text stays searchable."))
    }

    Item {
        Layout.fillWidth: true
    }

    Text {
        objectName: "annotateProblem"
        Layout.fillWidth: true
        Layout.maximumWidth: 260
        visible: footer.presenter.problem !== ""
        text: footer.presenter.problem
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font: Theme.fonts.sans(12)
        color: Theme.palette.check
    }

    PaperButton {
        objectName: "annotateCancel"
        kind: "secondary"
        buttonHeight: 34
        text: (Language.code, Texts.l("Cancel"))
        enabled: !footer.presenter.saving
        onClicked: footer.cancelled()
    }
    PaperButton {
        objectName: "annotateSave"
        kind: "primary"
        buttonHeight: 34
        text: (Language.code, footer.presenter.saving ? Texts.l("Saving…") : Texts.l("Save as copy"))
        enabled: footer.presenter.canSave
        onClicked: footer.presenter.save()
    }
}
