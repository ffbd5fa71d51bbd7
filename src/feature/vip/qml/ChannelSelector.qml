import QtQuick
import Qel.Ui
import Qel.Vip

// "Select Payment Method" and one chip per channel in a wrapping row; with
// none (failed or empty) the failure note with its retry.
Column {
    id: root

    property VipPageViewModel model

    spacing: 14

    QelSectionTitle {
        width: parent.width
        title: Texts.t.text("payment.selectChannel")
    }

    QelGlass {
        objectName: "channelsEmpty"
        width: parent.width
        visible: root.model.channels.length === 0
        implicitHeight: emptyRow.height + topPadding + bottomPadding

        Row {
            id: emptyRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.t.text("common.loadFailed")
                font: Theme.body
                color: Theme.textMuted
            }
            QelTextButton {
                objectName: "channelsRetry"
                anchors.verticalCenter: parent.verticalCenter
                label: Texts.t.text("common.retry")
                onClicked: root.model.loadPayChannels()
            }
        }
    }

    Flow {
        width: parent.width
        spacing: 10
        visible: root.model.channels.length > 0

        Repeater {
            model: root.model.channels

            QelPressable {
                id: chip
                required property var modelData
                required property int index
                readonly property bool selected: modelData.selected === true

                objectName: "channelChip_" + index
                implicitWidth: chipRow.implicitWidth + 32
                implicitHeight: 44
                radius: 14
                inkColor: selected ? Theme.white : Theme.textPrimary
                accessibleName: modelData.name
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: root.model.chooseChannel(index)

                DropShadowBox {
                    target: chipFill
                    radius: chip.radius
                    shadow: chip.selected ? Theme.glow(Theme.accent) : undefined
                }
                GradientRect {
                    id: chipFill
                    anchors.fill: parent
                    radius: chip.radius
                    gradient: chip.selected ? Theme.accentGradient : Kit.noGradient
                    color: Theme.surface
                    borderWidth: chip.selected ? 0 : 1
                    borderColor: Theme.border
                }
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: chip.selected
                        name: "check_circle"
                        size: 18
                        color: Theme.white
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.name
                        font: Kit.textStyle(Theme.bodyStrong, 14, 700)
                        color: chip.selected ? Theme.white : Theme.textPrimary
                    }
                }
            }
        }
    }
}
