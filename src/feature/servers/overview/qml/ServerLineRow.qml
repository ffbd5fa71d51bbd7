import QtQuick
import Qel.Ui

// One line: its flag, its name and, on the selected row, the label (delay or
// "In use") and a filled radio mark in the tier's colours.
QelPressable {
    id: root
    property string name
    property string isoCode
    property bool selected: false
    property int tier: 2
    property string trailing
    // Off while a list lets the row go and takes it up again.
    property bool animated: true

    signal chosen()

    readonly property color tierAccent: Kit.tierAccent(tier, Theme.isDark)

    implicitHeight: 54
    radius: 14
    accessibleName: name
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: selected
    onClicked: root.chosen()

    // The selected row's tint and border, made on that row only: the many
    // other rows in sight carry neither.
    Loader {
        anchors.fill: parent
        active: root.selected
        visible: active
        sourceComponent: Rectangle {
            radius: root.radius
            color: Theme.alpha(root.tierAccent, 0.08)
            border.width: 1.5
            border.color: Theme.alpha(root.tierAccent, 0.5)
        }
    }

    QelFlag {
        id: flag
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        isoCode: root.isoCode
        size: 34
    }

    Text {
        objectName: "lineName"
        textFormat: Text.PlainText
        anchors.left: flag.right
        anchors.leftMargin: 12
        anchors.right: label.visible ? label.left : radio.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.name
        maximumLineCount: 1
        elide: Text.ElideRight
        font: Kit.textStyle(Theme.bodyStrong, 15, 700)
        color: Theme.textPrimary
    }

    // The delay or "In use", on the selected row only.
    Loader {
        id: label
        anchors.right: radio.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        active: root.selected
        visible: active
        sourceComponent: Text {
            objectName: "lineLabel"
            textFormat: Text.PlainText
            text: root.trailing
            font: Kit.textStyle(Theme.label, 12, 800)
            color: Kit.tierAccentText(root.tier, Theme.isDark)
        }
    }

    ServerRadioDot {
        id: radio
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        selected: root.selected
        tint: root.tierAccent
        animated: root.animated
    }
}
