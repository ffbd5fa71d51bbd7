import QtQuick
import Qel.Ui

// A centred line at the foot of a sign-in form: a muted lead text and a
// link ("No account? Sign up").
Item {
    id: root
    property string leadText
    property string linkText
    // The link's own name: a click at the line's centre may land on the
    // lead text, so tests and tools act on the link itself.
    property alias linkName: link.objectName

    signal clicked()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.leadText
            font: Kit.textStyle(Theme.body, 14, 400)
            color: Theme.textMuted
        }
        QelAuthLink {
            id: link
            objectName: "footLink"
            anchors.verticalCenter: parent.verticalCenter
            text: root.linkText
            fontSize: 14
            onClicked: root.clicked()
        }
    }
}
