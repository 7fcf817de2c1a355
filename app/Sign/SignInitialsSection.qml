import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Sign
import Kit
import Rules

// Initials in the corner of every page but the signed one.
ColumnLayout {
    id: section

    required property SignScreenPresenter presenter

    spacing: 10

    RulesCheckBox {
        objectName: "signWithInitials"
        Layout.fillWidth: true
        text: (Language.code, section.presenter.initialsToggle)
        checked: section.presenter.withInitials
        onToggled: on => section.presenter.withInitials = on
    }
    SignImagesRow {
        objectName: "initialsImagesRow"
        Layout.fillWidth: true
        visible: section.presenter.withInitials
        presenter: section.presenter
        kind: "initials"
    }
}
