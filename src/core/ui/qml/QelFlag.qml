import QtQuick
import Qel.Ui

// The round flag of a line or node, size by size, on the surface with a
// hairline ring. A two-letter code shows that country's flag; any other
// code, or a country without a flag, shows the globe.
//   QelFlag { isoCode: "JP"; size: 34 }
Item {
    id: root
    property string isoCode
    property real size: 34

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.surface
    }

    CircleImage {
        id: flag
        anchors.fill: parent
        source: root.isoCode.length === 2 ? Assets.flagSource(root.isoCode) : ""
        visible: ready
    }

    AppIcon {
        anchors.centerIn: parent
        visible: !flag.ready
        name: "globe"
        size: root.size * 0.56
        color: Theme.indigo
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: Theme.border
    }
}
