import QtQuick
import QtQuick.Controls
import Rizozazez
import Kit

// The settings window's business pane: how this computer opens the store,
// then the businesses' lifecycle.
ScrollView {
    id: pane

    objectName: "businessSettingsPane"
    contentWidth: availableWidth

    Column {
        width: pane.availableWidth
        topPadding: 16
        spacing: 12

        ProfileRow {
            width: parent.width
        }
        BusinessLifecycleRows {
            width: parent.width
        }
    }
}
