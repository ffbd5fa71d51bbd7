import QtQuick
import Qel.Ui

// The card around a sign-in form: the content inset by 18 on the surface,
// radius 24, a hairline border and a soft shadow.
Item {
    id: root
    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width + 36
    implicitHeight: inner.childrenRect.height + 36

    DropShadowBox {
        target: box
        radius: 24
        shadow: ({ color: Theme.isDark ? Theme.alpha(Theme.black, 0.26) : Theme.alpha(Theme.textPrimary, 0.06),
                   offsetX: 0, offsetY: 10, blur: 24 })
    }
    Rectangle {
        id: box
        anchors.fill: parent
        radius: 24
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: 18
    }
}
