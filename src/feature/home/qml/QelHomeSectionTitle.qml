import QtQuick
import Qel.Ui

// A section heading of the home page.
Text {
    textFormat: Text.PlainText
    property string title
    text: title
    width: parent ? parent.width : implicitWidth
    font: Kit.textStyle(Theme.sectionTitle, 16, 800)
    color: Theme.textPrimary
    elide: Text.ElideRight
    Accessible.role: Accessible.Heading
    Accessible.name: title
}
