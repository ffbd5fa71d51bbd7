import QtQuick
import Qel.Ui

// The current home notice as one tappable line above the card (nothing
// without a notice).
QelPressable {
    id: banner
    property string title
    property bool shown: false

    visible: shown
    implicitHeight: shown ? 48 : 0
    radius: 14
    accessibleName: title

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.alpha(Theme.amber, 0.14)
        border.width: 1
        border.color: Theme.alpha(Theme.orange, 0.35)
    }
    GradientRect {
        id: badge
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        radius: 14
        gradient: Kit.goldGradient
        AppIcon {
            anchors.centerIn: parent
            name: "megaphone"
            size: 16
            color: Theme.white
        }
    }
    Text {
        textFormat: Text.PlainText
        anchors.left: badge.right
        anchors.leftMargin: 10
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: banner.title
        elide: Text.ElideRight
        maximumLineCount: 1
        font: Kit.textStyle(Theme.bodyStrong, 14, 700)
        color: Theme.textPrimary
    }
    AppIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron-right"
        size: 20
        color: Theme.textMuted
    }
}
