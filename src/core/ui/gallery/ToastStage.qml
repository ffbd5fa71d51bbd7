import QtQuick
import Qel.Ui

// A page with a little content under the toast host.
ToastHost {
    GradientRect {
        anchors.fill: parent
        gradient: Theme.pageGradient
    }
    Column {
        x: 24
        y: 120
        width: parent.width - 48
        spacing: 12
        Text {
            text: "A page under the toasts"
            font: Theme.title
            color: Theme.textPrimary
        }
        Repeater {
            model: 3
            Rectangle {
                width: parent.width
                height: 64
                radius: Theme.radiusCard
                color: Theme.surface
                border.color: Theme.border
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 16
                    text: "Row " + (index + 1)
                    font: Theme.body
                    color: Theme.textSecondary
                }
            }
        }
    }
}
