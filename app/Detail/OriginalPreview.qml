import QtQuick
import Rizozazez
import Rizozazez.Detail
import Original

// The preview of a document's file: a PDF's pages one under another, a
// picture fitted whole into the place, or "No original" when there is no
// file to show. `documentID` names the document; its file comes through the
// model. Optional marks: the fields' boxes (`highlights`, the pointed-at
// field `emphasized`) and the find hits (`found`, the current one
// `currentFound`). Previews that share a `sync` scroll together.
Item {
    id: preview

    property var model: AppModel
    property string documentID
    property ScrollSync sync: null
    property var highlights: []
    property string emphasized: ""
    property var found: []
    property int currentFound: -1

    readonly property string kind: file.kind

    OriginalFileView {
        id: file

        model: preview.model
        documentID: preview.documentID
    }

    // Another document starts at its top.
    onDocumentIDChanged: if (loader.item && "contentY" in loader.item) loader.item.contentY = 0

    Loader {
        id: loader

        anchors.fill: parent
        sourceComponent: file.kind === "" ? none : pages
    }

    Component {
        id: pages

        PageView {
            objectName: file.kind === "pdf" ? "previewPages" : "previewPicture"
            pages: file.pages
            fit: file.kind === "picture"
            highlights: preview.highlights
            emphasized: preview.emphasized
            found: preview.found
            currentFound: preview.currentFound
            Component.onCompleted: if (preview.sync) preview.sync.attach(this)
            Component.onDestruction: if (preview.sync) preview.sync.detach(this)
        }
    }

    Component {
        id: none

        NoOriginal {
            onPage: true
            text: (Language.code, file.placeholder)
        }
    }
}
