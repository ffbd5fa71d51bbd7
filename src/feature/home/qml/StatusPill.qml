import QtQuick
import Qel.Ui

// The status above the orb: a dot and a word on a tinted pill, rose when
// unprotected, indigo while switching, the success colour when protected.
Rectangle {
    id: pill
    property string phase: "idle"
    property string text

    readonly property color dotColour: phase === "orbit" ? Theme.positive
                                       : phase === "igniting" ? Theme.indigo : Theme.rose
    readonly property color textColour: phase === "orbit" ? Theme.positiveText
                                        : phase === "igniting" ? Theme.accentText : Theme.danger

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 28
    radius: height / 2
    color: Theme.alpha(dotColour, 0.12)
    Behavior on color {
        enabled: !Theme.reduceMotion
        ColorAnimation { duration: 300 }
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: pill.dotColour
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            font: Kit.textStyle(Theme.label, 12, 700)
            color: pill.textColour
        }
    }
}
