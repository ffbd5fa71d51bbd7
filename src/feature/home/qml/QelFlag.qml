import QtQuick
import Qel.Ui

// A round country flag: the flag of a two-letter code in a circle with a
// hairline border, or a globe for any other code (none, automatic, unknown).
Rectangle {
    id: flag
    property string isoCode
    property real size: 34
    readonly property bool hasCode: isoCode.length === 2

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    radius: size / 2
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    Accessible.ignored: true

    CircleImage {
        id: picture
        anchors.fill: parent
        anchors.margins: 1
        visible: flag.hasCode && ready
        source: flag.hasCode ? Assets.flagSource(flag.isoCode) : ""
    }

    AppIcon {
        anchors.centerIn: parent
        visible: !picture.visible
        name: "globe"
        size: flag.size * 0.56
        color: Theme.indigo
    }
}
