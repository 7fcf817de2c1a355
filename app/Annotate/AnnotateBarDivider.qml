import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Annotate
import Kit

// The thin upright rule between groups of the bar.
Rule {
    vertical: true
    Layout.fillHeight: false
    Layout.preferredWidth: 1
    Layout.preferredHeight: 20
}
