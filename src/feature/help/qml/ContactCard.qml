import QtQuick
import Qel.Ui

// A way to reach support: icon, title and description, an optional
// availability line, and the button that starts it.
QelGlass {
    id: root
    property string icon
    property string title
    property string description
    property string availability
    property string buttonText
    property string buttonName

    signal activated()

    padding: 16

    Column {
        width: parent.width
        spacing: 12

        Row {
            width: parent.width
            spacing: 12

            HelpIconTile {
                size: 44
                iconSize: 22
                icon: root.icon
            }

            Column {
                width: parent.width - 56
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3

                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: root.title
                    wrapMode: Text.Wrap
                    font: Kit.textStyle(Theme.bodyStrong, 15, 800)
                    color: Theme.textPrimary
                }
                Text {
                    objectName: root.buttonName + "Description"
                    textFormat: Text.PlainText
                    width: parent.width
                    text: root.description
                    wrapMode: Text.Wrap
                    font: Theme.label
                    color: Theme.textMuted
                }
            }
        }

        Row {
            visible: root.availability !== ""
            spacing: 8

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: Theme.positive
            }
            Text {
                textFormat: Text.PlainText
                text: root.availability
                font: Theme.label
                color: Theme.textSecondary
            }
        }

        QelPrimaryButton {
            objectName: root.buttonName
            width: parent.width
            label: root.buttonText
            onClicked: root.activated()
        }
    }
}
