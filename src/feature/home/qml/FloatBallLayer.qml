import QtQuick
import QtQuick.Shapes
import Qt.labs.lottieqt
import Qel.Ui
import Qel.Home

// The service's promotional ball over the home page: a picture or a vector
// animation that can be dragged, docks to the nearer side, tucks itself
// away and opens its link when tapped. Where it rests is the model's; this
// only eases it there.
Item {
    id: layer
    readonly property bool shown: ball.shown

    FloatBallModel {
        id: ball
    }
    onWidthChanged: ball.setArea(width, height)
    onHeightChanged: ball.setArea(width, height)
    Component.onCompleted: ball.setArea(width, height)
    Connections {
        target: ball
        function onBallChanged() { ball.setArea(layer.width, layer.height) }
    }

    Item {
        id: body
        objectName: "floatBall"
        visible: ball.shown
        x: ball.x
        y: ball.y
        width: ball.ballWidth
        height: ball.ballHeight
        Behavior on x {
            enabled: ball.animated && !Theme.reduceMotion
            NumberAnimation { duration: 260; easing.type: Easing.OutCubic }
        }
        Behavior on y {
            enabled: ball.animated && !Theme.reduceMotion
            NumberAnimation { duration: 260; easing.type: Easing.OutCubic }
        }
        Accessible.role: Accessible.Button
        Accessible.name: Texts.t.text("activity.title")

        Item {
            anchors.fill: parent
            clip: true

            LottieAnimation {
                id: animation
                anchors.fill: parent
                visible: ball.animation && status === LottieAnimation.Ready
                source: ball.animation ? ball.icon : ""
                autoPlay: false
                loops: LottieAnimation.Infinite
                // Plays only while it shows on screen; paused, it keeps its frame.
                readonly property bool moving: status === LottieAnimation.Ready && Motion.running
                onMovingChanged: moving ? play() : pause()
            }
            Image {
                id: picture
                anchors.fill: parent
                visible: !ball.animation && status === Image.Ready
                source: ball.animation ? "" : ball.icon
                asynchronous: true
                fillMode: Image.PreserveAspectFit
            }

            // While it loads: a small ring, showing how much arrived when
            // the size is known.
            Item {
                readonly property bool loading: ball.animation ? animation.status === LottieAnimation.Loading
                                                               : picture.status === Image.Loading
                readonly property bool knownSize: !ball.animation && picture.progress > 0
                anchors.centerIn: parent
                width: 18
                height: 18
                visible: loading
                QelSpinner {
                    anchors.fill: parent
                    visible: !parent.knownSize
                    size: 18
                    strokeWidth: 2
                    color: Theme.accent
                }
                Shape {
                    anchors.fill: parent
                    visible: parent.knownSize
                    ShapePath {
                        strokeColor: Theme.accent
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 9
                            centerY: 9
                            radiusX: 8
                            radiusY: 8
                            startAngle: -90
                            sweepAngle: 360 * picture.progress
                        }
                    }
                }
            }
        }

        MouseArea {
            id: pointer
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            property point last
            property bool dragging: false
            onPressed: (mouse) => {
                last = mapToItem(layer, mouse.x, mouse.y)
                dragging = false
            }
            onPositionChanged: (mouse) => {
                const p = mapToItem(layer, mouse.x, mouse.y)
                if (!dragging && Math.hypot(p.x - last.x, p.y - last.y) >= 4) {
                    dragging = true
                    ball.dragStart()
                }
                if (dragging) {
                    ball.dragMove(p.x - last.x, p.y - last.y)
                    last = p
                }
            }
            onReleased: if (dragging) ball.dragEnd()
            onCanceled: if (dragging) ball.dragCancel()
            onClicked: if (!dragging) ball.tap()
        }

        // The close badge: a 28 px target in the corner, a small dark circle with a cross.
        Item {
            objectName: "floatBallClose"
            visible: ball.closable
            anchors.top: parent.top
            anchors.right: parent.right
            width: 28
            height: 28
            Accessible.role: Accessible.Button
            Accessible.name: Texts.t.text("common.close")
            Accessible.onPressAction: ball.close()
            Rectangle {
                anchors.top: parent.top
                anchors.right: parent.right
                width: 20
                height: 20
                radius: 10
                color: Theme.alpha(Theme.black, 0.2)
                border.width: 0.8
                border.color: Theme.alpha(Theme.white, 0.6)
                AppIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 11
                    color: Theme.alpha(Theme.white, 0.85)
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: ball.close()
            }
        }
    }
}
