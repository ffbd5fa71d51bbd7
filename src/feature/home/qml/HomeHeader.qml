import QtQuick
import Qel.Ui
import Qel.Home

// The home header on the hero band: the menu button, the brand mark with
// the product word, and the settings button.
Item {
    id: header
    signal menu()
    signal settings()

    implicitHeight: 64
    QelOnHero.value: true

    QelIconButton {
        objectName: "menuButton"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        icon: "menu"
        tooltip: Texts.t.text("common.menu")
        onClicked: header.menu()
    }
    Row {
        anchors.centerIn: parent
        spacing: 10
        QelRocketMark {
            anchors.verticalCenter: parent.verticalCenter
            size: 30
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.t.text("app.name")
            font: Kit.textStyle(Theme.title, 19, 800, 0.8)
            color: Theme.white
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    QelIconButton {
        objectName: "settingsButton"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        icon: "settings"
        tooltip: Texts.t.text("settings.title")
        onClicked: header.settings()
    }
}
