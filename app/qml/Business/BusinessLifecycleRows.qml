import QtQuick
import Rizozazez
import Kit

// The settings rows that archive, unarchive and delete businesses and let the accountant close periods.
Item {
    objectName: "businessLifecycleRows"
    implicitWidth: 560
    implicitHeight: 0
}
