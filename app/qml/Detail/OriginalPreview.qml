import QtQuick
import Rizozazez
import Rizozazez.Detail
import Original

// The preview of a document's file: a PDF's pages one under another in a
// scroll view (attached to `sync` when one is given, so that previews
// sharing it scroll together), a picture scaled to fit, or "No original"
// when there is no file to show. `documentID` names the document; its file
// comes through the model.
Item {
    id: preview

    property var model: AppModel
    property string documentID
    property ScrollSync sync: null

    readonly property string kind: file.kind

    OriginalFileView {
        id: file

        model: preview.model
        documentID: preview.documentID
    }

    Loader {
        anchors.fill: parent
        sourceComponent: file.kind === "pdf" ? pages : file.kind === "picture" ? picture : none
    }

    Component {
        id: pages

        OriginalPageList {
            objectName: "previewPages"
            margin: 12
            pages: file.pages
            Component.onCompleted: if (preview.sync) preview.sync.attach(this)
            Component.onDestruction: if (preview.sync) preview.sync.detach(this)
        }
    }

    Component {
        id: picture

        Image {
            objectName: "previewPicture"
            source: file.pages.length > 0 ? file.pages[0].source : ""
            sourceSize.width: Math.round(Math.max(1, width) * Screen.devicePixelRatio)
            fillMode: Image.PreserveAspectFit
            cache: false
        }
    }

    Component {
        id: none

        NoOriginal {}
    }
}
