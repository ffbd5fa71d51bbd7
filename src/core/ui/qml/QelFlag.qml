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

    // The flag comes as one picture with its disc and ring drawn in, so a
    // list's rows draw their flags together. The globe has them as shapes.
    CircleImage {
        id: flag
        anchors.fill: parent
        source: root.isoCode.length === 2 ? Assets.flagSource(root.isoCode) : ""
        visible: ready
        discColor: Theme.surface
        ringColor: Theme.border
        ringWidth: 1
    }

    // Made only for a code without a flag.
    Loader {
        anchors.fill: parent
        active: !flag.ready
        visible: active
        sourceComponent: Rectangle {
            radius: width / 2
            color: Theme.surface
            border.width: 1
            border.color: Theme.border

            AppIcon {
                anchors.centerIn: parent
                name: "globe"
                size: root.size * 0.56
                color: Theme.indigo
            }
        }
    }
}
