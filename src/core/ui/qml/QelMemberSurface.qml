import QtQuick
import Qel.Ui

// The background of a membership card in its tier's colours, sized by its
// content. With animate (and motion not reduced) a sheen sweeps across
// every 5 s; stopping keeps the sheen where it stood, and starting again
// goes on from there.
//   QelMemberSurface { tier: 3; radius: 24; animate: true; Item { width: 340; height: 210 } }
Item {
    id: root
    property int tier: 2
    property real radius: 24
    property bool animate: false
    // 0 or less: 0.95 of the height.
    property real watermarkSize: 0
    default property alias content: holder.data
    // Where the sheen stands in its cycle (0..1); the loop moves it.
    property alias sheen: painter.t

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    DropShadowBox {
        target: painter
        radius: root.radius
        shadow: Theme.glow(Kit.tierGradient(root.tier).lastColor)
    }

    MemberSurfacePainter {
        id: painter
        anchors.fill: parent
        tier: root.tier
        radius: root.radius
        watermarkSize: root.watermarkSize

        NumberAnimation on t {
            from: 0
            to: 1
            duration: 5000
            loops: Animation.Infinite
            running: true
            paused: !root.animate || !root.Motion.running
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
