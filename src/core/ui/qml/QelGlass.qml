import QtQuick
import Qel.Ui

// A frosted panel: the content, padded (16 unless given), on the surface at
// 90 % (light) or the glass gradient (dark), with a hairline border, the
// palette's panel shadow and the given radius (18 unless given). Inside a
// page background the page shows blurred behind it. With tappable it
// presses like a button and says clicked().
//   QelGlass { width: parent.width; Column { width: parent.width ... } }
QelPressable {
    id: root

    property bool tappable: false
    property real padding: 16
    property real leftPadding: padding
    property real rightPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    // Optional colours; null keeps the palette's.
    property var color: null
    property var borderColor: null
    default property alias content: inner.data

    radius: 18
    busy: !tappable
    showInk: tappable
    activeFocusOnTab: tappable && enabled
    Accessible.role: tappable ? Accessible.Button : Accessible.Pane
    Accessible.focusable: tappable && enabled

    implicitWidth: inner.childrenRect.width + leftPadding + rightPadding
    implicitHeight: inner.childrenRect.height + topPadding + bottomPadding

    DropShadowBox {
        target: box
        shadow: Theme.panelShadow
        radius: root.radius
    }

    GlassBackdrop {
        objectName: "glassBackdrop"
        anchors.fill: parent
        radius: root.radius
    }

    GradientRect {
        id: box
        anchors.fill: parent
        radius: root.radius
        gradient: root.color === null && Theme.isDark ? Theme.glass : Kit.noGradient
        color: root.color !== null ? root.color : Theme.alpha(Theme.surface, 0.9)
        borderWidth: 1
        borderColor: root.borderColor !== null ? root.borderColor : Theme.border
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        anchors.topMargin: root.topPadding
        anchors.bottomMargin: root.bottomPadding
    }
}
