import QtQuick
import QtQuick.Shapes
import Qel.Ui

// The loading card: a spinner over the message, between 140 and 260 wide.
Item {
    id: card
    property string message

    implicitWidth: Math.max(140, Math.min(260, column.implicitWidth + 48))
    implicitHeight: column.implicitHeight + 44
    width: implicitWidth
    height: implicitHeight

    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    DropShadowBox {
        target: body
        radius: 24
        shadow: ({ color: Theme.isDark ? Theme.alpha(Theme.black, 0.36) : Theme.alpha(Theme.indigo, 0.18),
                   offsetX: 0, offsetY: 14, blur: 32 })
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: 24
        color: Theme.isDark ? Theme.surfaceAlt : Theme.surface
        border.width: 1
        border.color: Theme.border

        Column {
            id: column
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 260 - 48)
            spacing: 14

            Shape {
                id: spinner
                width: 34
                height: 34
                anchors.horizontalCenter: parent.horizontalCenter
                // Smooth edges on a shape this small cost little.
                layer.enabled: true
                layer.samples: 4
                ShapePath {
                    strokeColor: Theme.indigo
                    strokeWidth: 3
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: 17
                        centerY: 17
                        radiusX: 15.5
                        radiusY: 15.5
                        startAngle: -90
                        sweepAngle: 270
                    }
                }
                RotationAnimator on rotation {
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                    running: card.Motion.running
                }
            }

            Text {
                objectName: "loadingMessage"
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, 260 - 48)
                anchors.horizontalCenter: parent.horizontalCenter
                text: card.message
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Theme.bodyStrong
                color: Theme.textPrimary
            }
        }
    }
}
