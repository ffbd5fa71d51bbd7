import QtQuick
import Qel.Ui
import Qel.Router
import Qel.QelPages

// The devices signed in to the account: the allowance on top (with the ring
// when it is a number), then one panel per device. This device is marked;
// any other can be removed after a confirmation.
QelPageScaffold {
    id: page
    objectName: "devicesPage"
    title: Texts.t.text("qelPages.devices")
    onBackRequested: Navigation.back()

    DevicesViewModel { id: vm }

    // Asks before removing the device; the removal starts once the sheet
    // has closed.
    function confirmRemoval(id, name) {
        removeSheet.deviceId = id
        removeSheet.deviceName = name
        removeSheet.open()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 16
            y: 8
            width: flick.width - 32
            spacing: 10

            HeroPanel {
                objectName: "devicesHero"
                width: parent.width
                icon: "devices"
                title: vm.title
                text: vm.description
                metric: vm.hasLimit ? ring : null
            }
            Item { width: 1; height: 4 }

            QelGlass {
                objectName: "devicesFailed"
                width: parent.width
                visible: vm.failed

                Column {
                    width: parent.width
                    spacing: 8
                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "cloud-off"
                        size: 30
                        color: Theme.danger
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: Texts.t.text("realData.deviceListFailed")
                        font: Theme.bodyStrong
                        color: Theme.textPrimary
                    }
                    QelTextButton {
                        objectName: "devicesRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        label: Texts.t.text("common.retry")
                        onClicked: vm.retry()
                    }
                }
            }

            QelGlass {
                objectName: "devicesEmpty"
                width: parent.width
                visible: vm.empty
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Texts.t.text("qelPages.noDevices")
                    font: Theme.body
                    color: Theme.textSecondary
                }
            }

            Repeater {
                model: vm.devices
                delegate: DeviceRow {
                    objectName: "device_" + modelData.id
                    width: column.width
                    device: modelData
                    onRemoveRequested: page.confirmRemoval(modelData.id, modelData.name)
                }
            }
        }
    }

    // The allowance in a ring: the devices shown over the limit. It draws no
    // proportion.
    Rectangle {
        id: ring
        objectName: "devicesRing"
        visible: vm.hasLimit
        width: 70
        height: 70
        radius: 35
        color: Theme.alpha(Theme.positive, 0.1)
        border.width: 3
        border.color: Theme.alpha(Theme.positive, 0.5)
        Accessible.role: Accessible.StaticText
        Accessible.name: vm.ringValue + " " + Texts.t.text("realData.seats")

        Column {
            anchors.centerIn: parent
            Text {
                objectName: "ringValue"
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: vm.ringValue
                font: Kit.textStyle(Theme.title, 18, 900)
                color: Theme.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: Texts.t.text("realData.seats")
                font: Kit.textStyle(Theme.caption, 10, 700)
                color: Theme.textMuted
            }
        }
    }

    QelBottomSheet {
        id: removeSheet
        objectName: "removeDeviceSheet"
        property string deviceId
        property string deviceName
        borderColor: Theme.alpha(Theme.danger, 0.32)

        Column {
            width: parent.width
            spacing: 10

            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: Texts.t.text("qelPages.removeDevice")
                font: Kit.textStyle(Theme.title, 20, 900)
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "removeDevicePrompt"
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: vm.removePrompt(removeSheet.deviceName)
                font: Theme.body
                color: Theme.textSecondary
            }
            Item { width: 1; height: 6 }
            Row {
                width: parent.width
                spacing: 10
                QelAuthSecondaryButton {
                    id: cancelButton
                    objectName: "removeCancel"
                    width: (parent.width - 10) / 2
                    label: Texts.t.text("qelPages.cancel")
                    onClicked: removeSheet.close()
                }
                QelPrimaryButton {
                    objectName: "removeConfirm"
                    width: (parent.width - 10) / 2
                    height: cancelButton.height
                    danger: true
                    label: Texts.t.text("qelPages.remove")
                    onClicked: {
                        const id = removeSheet.deviceId
                        removeSheet.close()
                        vm.remove(id)
                    }
                }
            }
        }
    }
}
