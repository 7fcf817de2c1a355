import QtQuick
import QtQuick.Dialogs
import Rizozazez

// The file panel of the nothing-found card's "choose one…": PDFs and
// pictures, several at once.
FileDialog {
    fileMode: FileDialog.OpenFiles
    nameFilters: [(Language.code, Texts.l("PDFs and pictures"))
                  + " (*.pdf *.PDF *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG *.heic *.HEIC *.tif *.TIF *.tiff *.TIFF)"]
}
