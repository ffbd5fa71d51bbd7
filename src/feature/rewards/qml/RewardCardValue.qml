import QtQuick
import Qel.Ui

// An amount over its caption.
Column {
    id: root
    property string value
    property string caption
    spacing: 2

    Text {
        objectName: root.objectName === "" ? "" : root.objectName + "Value"
        textFormat: Text.PlainText
        width: parent.width
        text: root.value
        elide: Text.ElideRight
        font: Kit.textStyle(Theme.title, 22, 900)
        color: Theme.accentText
    }
    Text {
        textFormat: Text.PlainText
        width: parent.width
        text: root.caption
        wrapMode: Text.Wrap
        font: Kit.textStyle(Theme.label, 12, 500)
        color: Theme.textMuted
    }
}
