import QtQuick
import Qel.Ui

// The filled button of the sign-in screens and dialogs: 54 high on the
// accent gradient. Active while enabled; an inactive button dims to half
// and loses its shadow. While loading it keeps full opacity, shows a white
// spinner and the loading label, and ignores presses.
QelPressable {
    id: root

    property string label
    property string icon
    property bool loading: false
    property string loadingLabel
    readonly property string shownText: loading && loadingLabel !== "" ? loadingLabel : label

    busy: loading
    radius: 18
    inkColor: Theme.white
    accessibleName: shownText
    opacity: Kit.authPrimaryOpacity(enabled, loading)
    Behavior on opacity {
        enabled: !Theme.reduceMotion
        NumberAnimation { duration: 160 }
    }

    implicitWidth: content.implicitWidth + 48
    implicitHeight: 54

    DropShadowBox {
        target: box
        radius: root.radius
        shadow: root.enabled ? ({ color: Theme.alpha(Theme.indigo, 0.32), offsetX: 0, offsetY: 10, blur: 20 }) : undefined
    }

    GradientRect {
        id: box
        anchors.fill: parent
        radius: root.radius
        gradient: Theme.accentGradient
    }

    QelIconLabel {
        id: content
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        busy: root.loading
        icon: root.icon
        iconSize: 20
        text: root.shownText
        font: Kit.textStyle(Theme.bodyStrong, 16, 800)
        color: Theme.white
    }
}
