import QtQuick
import Rizozazez
import Kit

// The sheet that imports a provider's certificate file with its password.
Item {
    objectName: "importCertificateSheet"
    signal dismissed()
    implicitWidth: 460
    implicitHeight: 200
}
