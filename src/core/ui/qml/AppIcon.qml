import QtQuick
import Qel.Ui

// An icon by its toolkit name ("home", "help-circle", "check_circle"), drawn
// from the bundled icon font in one colour.
Text {
    id: icon
    textFormat: Text.PlainText
    property string name
    property real size: 20

    width: size
    height: size
    text: Assets.iconGlyph(name)
    color: Theme.textPrimary
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
