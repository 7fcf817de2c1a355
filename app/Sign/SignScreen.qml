import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Sign
import Kit
import Documents

// The signing screen: the document's pages with the signature box on the
// left, the signing panel on the right. Everything shown comes from the
// presenter; this file lays it out. Escape leaves without signing.
Item {
    id: screen
    objectName: "signScreen"

    property string title: (Language.code, Texts.l("Signing"))
    // The document being signed; the root view makes a fresh screen for
    // each one.
    property string documentID: AppModel.signing.signingDocumentID
    readonly property alias presenter: sign
    readonly property bool glass: Theme.skin === "glass"

    // The level line's "Network settings" link.
    signal settingsRequested()

    implicitWidth: 0
    implicitHeight: 0
    focus: true
    Accessible.role: Accessible.Pane
    Accessible.name: title

    Keys.onEscapePressed: sign.cancel()
    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                && (event.modifiers & Qt.ControlModifier) && sign.canSign) {
            sign.sign(false)
            event.accepted = true
        }
    }

    SignScreenPresenter {
        id: sign
        objectName: "signScreenPresenter"
        model: AppModel
        documentID: screen.documentID
    }

    // Filled each time the screen comes into view.
    Component.onCompleted: sign.load()

    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    RowLayout {
        anchors.fill: parent
        spacing: 0

        FramePane {
            objectName: "signPagePane"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 0

            SignPageArea {
                anchors.fill: parent
                presenter: sign
            }
        }
        PaneGap {}
        FramePane {
            objectName: "signPanelPane"
            detail: true
            Layout.preferredWidth: screen.glass ? 380 : 400
            Layout.fillHeight: true

            SignPanel {
                anchors.fill: parent
                presenter: sign
                onSettingsRequested: screen.settingsRequested()
            }
        }
    }

    // The screen's two sheets, a certificate from a provider and a new
    // signature or initials, over the whole window like every sheet.
    SheetLayer {
        objectName: "signSheetScrim"
        owner: screen
        open: sign.importing || sign.drawing !== ""

        Loader {
            objectName: "importCertificateLoader"
            anchors.centerIn: parent
            active: sign.importing
            focus: active
            sourceComponent: ImportCertificateSheet {
                focus: true
                onDismissed: sign.importClosed()
            }
        }
        Loader {
            objectName: "newSignatureLoader"
            anchors.centerIn: parent
            active: sign.drawing !== ""
            focus: active
            sourceComponent: NewSignatureSheet {
                focus: true
                kind: sign.drawing
                onDismissed: sign.drawingClosed()
            }
        }
    }
}
