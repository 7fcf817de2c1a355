import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Annotate
import Rizozazez.Entry
import Kit

// Marks drawn on the pages of a document, saved on a new copy: the header,
// the tool bar, the page with its marks and the footer. The marks live only
// while the sheet is open; Cancel drops them, a saved copy closes it.
FocusScope {
    id: root

    objectName: "annotateSheet"

    // The sheet is done and closes.
    signal dismissed()

    // The document the sheet works on.
    property string documentID

    readonly property bool glass: Theme.skin === "glass"
    readonly property AnnotatePresenter presenter: AnnotatePresenter {
        model: AppModel
        documentID: root.documentID
        onSaved: root.dismissed()
    }

    // Its own size where the window has room; the window that shows it
    // makes it smaller when it has not, the page taking what is left, so
    // the footer with its buttons always stays inside.
    implicitWidth: 900
    implicitHeight: 800

    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    // The window's Undo and Redo (the Edit menu and their keys) take back
    // and repeat marks while the sheet shows, never a step behind it.
    Component.onCompleted: {
        root.presenter.load()
        Menus.sheetUndo = root.presenter
    }
    Component.onDestruction: {
        if (Menus.sheetUndo === root.presenter)
            Menus.sheetUndo = null
    }

    // Cancel: nothing is saved and the marks are dropped; not while a save
    // is under way, whose copy would appear after the sheet had gone.
    function cancel() {
        if (!root.presenter.saving)
            root.dismissed()
    }

    Keys.onEscapePressed: root.cancel()

    Shortcut {
        sequences: [StandardKey.Save]
        enabled: root.presenter.canSave
        onActivated: root.presenter.save()
    }

    // The sheets' own card: opaque in both skins, so that the window's
    // content never shows through the page's surroundings.
    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Text {
                objectName: "annotateTitle"
                Layout.alignment: Qt.AlignBaseline
                text: (Language.code, Texts.l("Annotate"))
                textFormat: Text.PlainText
                font: Theme.fonts.serifText(26)
                color: Theme.palette.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "annotateExplanation"
                Layout.alignment: Qt.AlignBaseline
                Layout.maximumWidth: 420
                text: (Language.code, Texts.l("Marks are saved on a copy as annotations any PDF viewer shows; the page's text stays searchable."))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
        }

        AnnotateToolBar {
            Layout.fillWidth: true
            presenter: root.presenter
        }

        AnnotateCanvas {
            Layout.fillWidth: true
            Layout.fillHeight: true
            presenter: root.presenter
        }

        AnnotateFooter {
            Layout.fillWidth: true
            presenter: root.presenter
            onCancelled: root.cancel()
        }
    }
}
