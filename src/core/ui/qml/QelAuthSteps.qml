import QtQuick
import Qel.Ui

// Numbered steps of a sign-in flow: done steps show a check on the success
// colour, the current one the accent gradient with a glow, later ones a
// hairline ring. A bar joins each step to the next, green once passed. A
// current index past the last step shows every step done.
Item {
    id: root
    property int current: 0
    property var labels: []

    readonly property int count: labels.length
    readonly property real stepWidth: count > 0 ? (width - (count - 1) * 28) / count : 0

    implicitWidth: count * 80 + Math.max(0, count - 1) * 28
    implicitHeight: 30 + 6 + 18

    Repeater {
        model: root.count

        Item {
            id: step
            required property int index
            readonly property int phase: Kit.stepState(index, root.current)  // 0 pending, 1 active, 2 done

            objectName: "step_" + index
            x: index * (root.stepWidth + 28)
            width: root.stepWidth
            height: root.height
            Accessible.role: Accessible.StaticText
            Accessible.name: (index + 1) + ". " + root.labels[index]

            DropShadowBox {
                target: circle
                radius: 15
                visible: step.phase === 1
                shadow: ({ color: Theme.alpha(Theme.indigo, 0.30), offsetX: 0, offsetY: 4, blur: 10 })
            }
            Rectangle {
                id: circle
                width: 30
                height: 30
                radius: 15
                anchors.horizontalCenter: parent.horizontalCenter
                color: step.phase === 2 ? Theme.success : Theme.surface
                border.width: step.phase === 0 ? 1.5 : 0
                border.color: Theme.border
                Behavior on color {
                    enabled: !Theme.reduceMotion
                    ColorAnimation { duration: 200 }
                }

                GradientRect {
                    anchors.fill: parent
                    radius: 15
                    gradient: Theme.accentGradient
                    opacity: step.phase === 1 ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity {
                        enabled: !Theme.reduceMotion
                        NumberAnimation { duration: 200 }
                    }
                }
                AppIcon {
                    anchors.centerIn: parent
                    visible: step.phase === 2
                    name: "check"
                    size: 16
                    color: Theme.isDark ? Theme.lightTone.textPrimary : Theme.white
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    visible: step.phase !== 2
                    text: step.index + 1
                    font: Kit.textStyle(Theme.bodyStrong, 13, 800)
                    color: step.phase === 1 ? Theme.white : Theme.textMuted
                }
            }
            Text {
                textFormat: Text.PlainText
                y: 36
                width: parent.width
                text: root.labels[step.index]
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: Kit.textStyle(Theme.label, 12, step.phase === 1 ? 800 : 600)
                color: step.phase === 0 ? Theme.textMuted : Theme.textPrimary
            }
        }
    }

    Repeater {
        model: Math.max(0, root.count - 1)

        Rectangle {
            required property int index
            objectName: "stepBar_" + index
            x: (index + 1) * root.stepWidth + index * 28
            y: 14
            width: 28
            height: 2
            radius: 1
            color: index < root.current ? Theme.green : Theme.track
        }
    }
}
