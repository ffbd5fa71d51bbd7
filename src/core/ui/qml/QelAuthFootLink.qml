import QtQuick
import Qel.Ui

// A centred line at the foot of a sign-in form: a muted lead text and a
// link ("No account? Sign up").
Item {
    id: root
    property string leadText
    property string linkText

    signal clicked()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.leadText
            font: Kit.textStyle(Theme.body, 14, 400)
            color: Theme.textMuted
        }
        QelAuthLink {
            objectName: "footLink"
            anchors.verticalCenter: parent.verticalCenter
            text: root.linkText
            fontSize: 14
            onClicked: root.clicked()
        }
    }
}
