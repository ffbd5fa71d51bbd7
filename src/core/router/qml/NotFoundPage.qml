import QtQuick
import Qel.Ui
import Qel.Router

// A location that names no screen: says so, and leads home.
Rectangle {
    id: page
    objectName: "notFoundPage"
    color: Theme.background

    QelBackground {
        anchors.fill: parent

        Column {
            anchors.centerIn: parent
            width: parent.width - 48

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 88
                height: 88
                radius: 44
                color: Theme.surface
                border.color: Theme.border
                border.width: 1
                AppIcon {
                    anchors.centerIn: parent
                    name: "explore_off"
                    size: 40
                    color: Theme.accent
                }
            }
            Item { width: 1; height: 20 }
            Text {
                objectName: "notFoundTitle"
                textFormat: Text.PlainText
                width: parent.width
                text: Texts.t.text("common.pageNotFound")
                color: Theme.textPrimary
                font: Kit.textStyle(Theme.title, 20, 800)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 28 }
            QelPrimaryButton {
                objectName: "backHomeButton"
                anchors.horizontalCenter: parent.horizontalCenter
                label: Texts.t.text("common.backHome")
                onClicked: Navigation.go("/")
            }
        }
    }
}
