import QtQuick
import QtQuick.Controls
import Qel.Ui
import Qel.Router

// A location that names no screen: says so, and leads home.
Rectangle {
    id: page
    objectName: "notFoundPage"
    color: Theme.background

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 0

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
            width: parent.width
            text: Texts.t.text("common.pageNotFound")
            color: Theme.textPrimary
            font.family: Theme.title.family
            font.pixelSize: 20
            font.weight: Font.ExtraBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 28 }
        Button {
            objectName: "backHomeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.t.text("common.backHome")
            Accessible.name: text
            onClicked: Navigation.go("/")
        }
    }
}
