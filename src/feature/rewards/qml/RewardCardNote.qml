import QtQuick
import Qel.Ui

Text {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font: Kit.textStyle(Theme.label, 12, 500)
    color: Theme.textSecondary
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
