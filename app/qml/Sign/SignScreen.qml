import QtQuick
import Rizozazez
import Root

// The signing screen: the document's pages, the signature box and the
// signing panel.
SectionFrame {
    objectName: "signScreen"
    title: Texts.l("Signing")
}
