import QtQuick
import Rizozazez
import Kit

// The settings window's advanced pane: log, diagnostics, support, search index.
Item {
    id: root

    objectName: "advancedPane"
}
