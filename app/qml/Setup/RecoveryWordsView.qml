import QtQuick
import QtQuick.Layouts
import Rizozazez

// Not built yet.
ColumnLayout {
    property var words: []
}
