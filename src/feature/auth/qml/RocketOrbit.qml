import QtQuick
import QtQuick.Shapes
import Qel.Ui

// The welcome view's decoration: the brand mark in a soft glow, a faint
// orbit with a satellite going round it clockwise, a dashed ring turning the
// other way, and three fixed specks. One turn every 14 s; it stands still
// when motion is reduced, and nothing repaints while it does.
Item {
    id: root
    property real phase: 0

    implicitWidth: 220
    implicitHeight: 220
    Accessible.ignored: true

    readonly property real r: width / 2 - 6

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: 14000
        loops: Animation.Infinite
        running: root.Motion.running
    }

    Shape {
        anchors.centerIn: parent
        width: 168
        height: 168
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: 84; centerY: 84; centerRadius: 84
                focalX: 84; focalY: 84
                GradientStop { position: 0; color: Theme.alpha(Theme.indigo, Theme.isDark ? 0.45 : 0.28) }
                GradientStop { position: 1; color: Theme.alpha(Theme.indigo, 0) }
            }
            PathAngleArc { centerX: 84; centerY: 84; radiusX: 84; radiusY: 84; startAngle: 0; sweepAngle: 360 }
        }
    }

    // The faint orbit.
    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            fillColor: "transparent"
            strokeColor: Theme.alpha(Theme.indigo, 0.22)
            strokeWidth: 1.2
            PathAngleArc {
                centerX: root.width / 2; centerY: root.height / 2
                radiusX: root.r; radiusY: root.r
                startAngle: 0; sweepAngle: 360
            }
        }
    }

    // The dashed ring: 48 equal sectors, every other one drawn.
    Shape {
        anchors.fill: parent
        rotation: -360 * root.phase
        layer.enabled: true
        layer.samples: 4
        readonly property real ringRadius: root.r - 22
        ShapePath {
            id: ring
            fillColor: "transparent"
            strokeColor: Theme.alpha(Theme.violet, 0.45)
            strokeWidth: 2
            capStyle: ShapePath.FlatCap
            strokeStyle: ShapePath.DashLine
            // In units of the stroke width: one sector's arc length.
            dashPattern: [Math.PI * 2 * (root.r - 22) / 48 / 2, Math.PI * 2 * (root.r - 22) / 48 / 2]
            PathAngleArc {
                centerX: root.width / 2; centerY: root.height / 2
                radiusX: root.r - 22; radiusY: root.r - 22
                startAngle: 0; sweepAngle: 360
            }
        }
    }

    // Three fixed specks, each clear of the mark (it is 112 wide, so a
    // speck nearer the centre than about 60 hides behind it).
    Repeater {
        model: [{ a: 200, d: 0.62, s: 4 }, { a: 120, d: 0.78, s: 3 }, { a: 20, d: 0.7, s: 3 }]
        Rectangle {
            required property var modelData
            width: modelData.s
            height: modelData.s
            radius: width / 2
            color: Theme.alpha(Theme.textMuted, 0.6)
            x: root.width / 2 + Math.cos(modelData.a * Math.PI / 180) * root.r * modelData.d - width / 2
            y: root.height / 2 + Math.sin(modelData.a * Math.PI / 180) * root.r * modelData.d - height / 2
        }
    }

    QelRocketMark {
        anchors.centerIn: parent
        size: 112
    }

    // The satellite, starting up and to the right of the centre.
    Item {
        anchors.fill: parent
        rotation: -45 + 360 * root.phase
        Rectangle {
            x: root.width / 2 + root.r - width / 2
            y: root.height / 2 - height / 2
            width: 18
            height: 18
            radius: 9
            color: Theme.alpha(Theme.pink, 0.25)
            Rectangle {
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: 4
                color: Theme.pink
            }
        }
    }
}
