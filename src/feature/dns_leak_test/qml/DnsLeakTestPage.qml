import QtQuick
import Qel.Ui
import Qel.Router
import Qel.DnsLeakTest

// The DNS leak test: what a leak is, the state of the test (ready, running,
// failed, or the verdict with its details) and, fixed at the bottom, the
// button that starts, repeats or retries it. Nothing starts by itself.
QelPageScaffold {
    id: page
    objectName: "dnsLeakTestPage"

    title: Texts.t.text("dnsLeakTest.title")
    onBackRequested: Navigation.back()

    DnsLeakTestViewModel {
        id: vm
    }

    Flickable {
        id: list
        objectName: "dnsLeakTestList"
        anchors.top: parent.top
        anchors.bottom: actionBar.top
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: content.height + 24
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            x: 20
            y: 8
            width: list.width - 40
            spacing: 16

            QelGlass {
                id: infoCard
                objectName: "infoCard"
                width: parent.width
                implicitHeight: infoColumn.height + topPadding + bottomPadding

                Column {
                    id: infoColumn
                    width: parent.width
                    spacing: 12

                    Row {
                        width: parent.width
                        spacing: 12

                        GradientRect {
                            width: 40
                            height: 40
                            radius: 12
                            gradient: Theme.accentGradient

                            AppIcon {
                                anchors.centerIn: parent
                                name: "info"
                                size: 22
                                color: Theme.white
                            }
                        }

                        Text {
                            textFormat: Text.PlainText
                            width: parent.width - 52
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.t.text("dnsLeakTest.whatIs")
                            font: Theme.sectionTitle
                            color: Theme.textPrimary
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                    }

                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: Texts.t.text("dnsLeakTest.description")
                        font: Theme.body
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                    }
                }
            }

            // One live region: each new state is announced.
            Item {
                id: resultArea
                objectName: "resultArea"
                width: parent.width
                height: vm.state === "success" ? verdictColumn.height : statusCard.height
                Accessible.role: Accessible.AlertMessage
                Accessible.name: vm.state === "success"
                                 ? Texts.t.text(vm.isLeak ? "dnsLeakTest.leaked" : "dnsLeakTest.secure")
                                 : Texts.t.text(vm.statusTitleKey)

                QelGlass {
                    id: statusCard
                    objectName: "statusCard"
                    visible: vm.state !== "success"
                    width: parent.width
                    padding: 24
                    implicitHeight: statusColumn.height + topPadding + bottomPadding

                    Column {
                        id: statusColumn
                        width: parent.width
                        spacing: 10

                        Item {
                            width: 64
                            height: 64
                            anchors.horizontalCenter: parent.horizontalCenter

                            Rectangle {
                                objectName: "statusBubble"
                                anchors.fill: parent
                                radius: width / 2
                                visible: vm.statusIcon !== ""
                                color: Theme.alpha(vm.state === "error" ? Theme.danger : Theme.accent, 0.14)

                                AppIcon {
                                    anchors.centerIn: parent
                                    name: vm.statusIcon
                                    size: 32
                                    color: vm.state === "error" ? Theme.danger : Theme.accent
                                }
                            }

                            QelSpinner {
                                objectName: "statusSpinner"
                                anchors.centerIn: parent
                                visible: vm.state === "loading"
                                size: 44
                                strokeWidth: 3.5
                            }
                        }

                        Text {
                            objectName: "statusTitle"
                            textFormat: Text.PlainText
                            width: parent.width
                            text: Texts.t.text(vm.statusTitleKey)
                            font: Theme.title
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }

                        Text {
                            objectName: "statusText"
                            textFormat: Text.PlainText
                            width: parent.width
                            text: Texts.t.text(vm.statusTextKey)
                            font: Theme.body
                            color: Theme.textMuted
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                    }
                }

                Column {
                    id: verdictColumn
                    visible: vm.state === "success"
                    width: parent.width
                    spacing: 16

                    GradientRect {
                        id: verdictBanner
                        objectName: "verdictBanner"
                        width: parent.width
                        height: verdictContent.height + 48
                        radius: Theme.radiusCard
                        gradient: vm.verdictGradient

                        Column {
                            id: verdictContent
                            y: 24
                            x: 20
                            width: parent.width - 40
                            spacing: 8

                            AppIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: vm.isLeak ? "warning" : "verified-user"
                                size: 44
                                color: vm.verdictInk
                            }

                            Text {
                                objectName: "verdictTitle"
                                textFormat: Text.PlainText
                                width: parent.width
                                text: Texts.t.text(vm.isLeak ? "dnsLeakTest.leaked" : "dnsLeakTest.secure")
                                font: Theme.title
                                color: vm.verdictInk
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                            }

                            Text {
                                objectName: "verdictText"
                                textFormat: Text.PlainText
                                width: parent.width
                                text: Texts.t.text(vm.isLeak ? "dnsLeakTest.leakedDesc" : "dnsLeakTest.secureDesc")
                                font: Theme.body
                                color: vm.verdictInk
                                opacity: 0.9
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                            }
                        }
                    }

                    QelGlass {
                        objectName: "detailsCard"
                        width: parent.width
                        implicitHeight: detailsColumn.height + topPadding + bottomPadding

                        Column {
                            id: detailsColumn
                            width: parent.width
                            spacing: 14

                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                text: Texts.t.text("dnsLeakTest.details")
                                font: Theme.sectionTitle
                                color: Theme.textPrimary
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }

                            DetailRow {
                                objectName: "userIpRow"
                                width: parent.width
                                icon: "router"
                                label: Texts.t.text("dnsLeakTest.yourIp")
                                value: vm.userIp
                            }

                            DetailRow {
                                objectName: "locationRow"
                                width: parent.width
                                icon: "map-pin"
                                label: Texts.t.text("dnsLeakTest.location")
                                value: vm.userCountry
                            }

                            DetailRow {
                                objectName: "serverCountRow"
                                width: parent.width
                                icon: "dns"
                                label: Texts.t.text("dnsLeakTest.dnsServers")
                                value: vm.serverCount + " " + Texts.t.text("dnsLeakTest.serversFound")
                            }

                            Rectangle {
                                width: parent.width
                                height: 1
                                color: Theme.border
                            }

                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                text: Texts.t.text("dnsLeakTest.dnsServersList")
                                font: Theme.bodyStrong
                                color: Theme.textPrimary
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }

                            Repeater {
                                model: vm.servers

                                delegate: Row {
                                    required property var modelData
                                    required property int index
                                    objectName: "server_" + index
                                    width: detailsColumn.width
                                    spacing: 12
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: modelData.ip + (modelData.detail !== "" ? ", " + modelData.detail : "")

                                    Rectangle {
                                        width: 36
                                        height: 36
                                        radius: Theme.radiusSmall
                                        color: Theme.alpha(modelData.isVpn ? Theme.success : Theme.danger, 0.14)

                                        AppIcon {
                                            anchors.centerIn: parent
                                            name: modelData.isVpn ? "key" : "globe"
                                            size: 20
                                            color: modelData.isVpn ? Theme.success : Theme.danger
                                        }
                                    }

                                    Column {
                                        width: parent.width - 48
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 2

                                        Text {
                                            objectName: "serverIp"
                                            textFormat: Text.PlainText
                                            width: parent.width
                                            text: modelData.ip
                                            font.family: vm.monospaceFamily
                                            font.pixelSize: 14
                                            font.weight: 600
                                            color: Theme.textPrimary
                                            elide: Text.ElideRight
                                        }

                                        Text {
                                            objectName: "serverDetail"
                                            textFormat: Text.PlainText
                                            width: parent.width
                                            visible: text !== ""
                                            text: modelData.detail
                                            font: Theme.label
                                            color: Theme.textMuted
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Item {
        id: actionBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: actionButton.height + 36

        QelPrimaryButton {
            id: actionButton
            objectName: "actionButton"
            x: 20
            y: 16
            width: parent.width - 40
            label: Texts.t.text(vm.actionLabelKey)
            icon: vm.actionIcon
            loading: vm.state === "loading"
            enabled: vm.canStart
            onClicked: vm.startTest()
        }
    }
}
