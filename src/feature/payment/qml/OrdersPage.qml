import QtQuick
import Qel.Ui
import Qel.Router
import Qel.Payment

// The user's orders as the service lists them: a spinner, the failure with
// its retry, the empty note leading to the plans, or one card per order
// with a pull to refresh.
QelPageScaffold {
    id: page
    objectName: "ordersPage"

    title: Texts.t.text("order.title")
    onBackRequested: Navigation.back()

    OrdersViewModel {
        id: vm
    }

    QelSpinner {
        objectName: "ordersSpinner"
        anchors.centerIn: parent
        visible: vm.state === "loading"
        size: 32
    }

    // A round badge holding the state's icon.
    component StateBadge: Item {
        property string icon
        property color tint
        width: 80
        height: 80
        DropShadowBox {
            target: badgeCircle
            radius: 40
            shadow: Theme.panelShadow
        }
        Rectangle {
            id: badgeCircle
            anchors.fill: parent
            radius: 40
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }
        AppIcon {
            anchors.centerIn: parent
            name: parent.icon
            size: 36
            color: parent.tint
        }
    }

    Column {
        objectName: "ordersError"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -30
        width: parent.width - 64
        spacing: 16
        visible: vm.state === "error"

        StateBadge {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "error_outline"
            tint: Theme.danger
        }
        Text {
            objectName: "ordersErrorMessage"
            textFormat: Text.PlainText
            width: parent.width
            text: vm.message
            font.family: Theme.fontFamily
            font.pixelSize: 15
            lineHeight: 1.5
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        QelPrimaryButton {
            objectName: "ordersRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            label: Texts.t.text("common.retry")
            icon: "refresh"
            onClicked: vm.refresh()
        }
    }

    Column {
        objectName: "ordersEmpty"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -30
        width: parent.width
        spacing: 14
        visible: vm.state === "empty"

        StateBadge {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "receipt_long"
            tint: Theme.accent
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: Texts.t.text("order.empty")
            font: Kit.textStyle(Theme.sectionTitle, 16, 800)
            color: Theme.textPrimary
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            textFormat: Text.PlainText
            x: 40
            width: parent.width - 80
            text: Texts.t.text("order.emptyDesc")
            font: Theme.body
            lineHeight: 1.45
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        QelPrimaryButton {
            objectName: "viewPlansButton"
            anchors.horizontalCenter: parent.horizontalCenter
            label: Texts.t.text("order.viewPlans")
            icon: "workspace_premium"
            onClicked: Navigation.push(Navigation.vipLocation())
        }
    }

    ListView {
        id: list
        objectName: "ordersList"
        anchors.fill: parent
        visible: vm.state === "list"
        clip: true
        spacing: 12
        topMargin: 4
        bottomMargin: 28
        boundsBehavior: Flickable.DragOverBounds
        model: vm.orders

        // Pulling the list down past its top refreshes it.
        onDragEnded: if (contentY < -64 - topMargin) vm.refresh()

        header: Item {
            width: list.width
            height: vm.refreshing ? 40 : 0
            QelSpinner {
                anchors.centerIn: parent
                visible: vm.refreshing
                size: 22
                strokeWidth: 2.5
            }
        }

        delegate: QelGlass {
            id: card
            required property var modelData
            required property int index

            objectName: "orderCard_" + index
            x: 20
            width: list.width - 40
            color: Theme.surface
            implicitHeight: cardColumn.height + topPadding + bottomPadding

            Column {
                id: cardColumn
                width: parent.width
                spacing: 0

                Item {
                    width: parent.width
                    height: Math.max(idLine.height, status.height)

                    QelPressable {
                        id: idLine
                        objectName: "orderId_" + card.index
                        readonly property bool copyable: card.modelData.orderId !== ""
                        width: Math.min(idRow.implicitWidth, parent.width - status.width - 8)
                        height: copyable ? 44 : idRow.implicitHeight
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: copyable
                        radius: 8
                        accessibleName: idText.text
                        Accessible.description: copyable ? Texts.t.text("order.copyOrderId") : ""
                        onClicked: vm.copyOrderId(card.index)

                        Row {
                            id: idRow
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            spacing: 6
                            Text {
                                id: idText
                                textFormat: Text.PlainText
                                width: Math.min(implicitWidth, idRow.width - (copyIcon.visible ? 20 : 0))
                                text: Texts.t.format("order.orderIdValue",
                                                     { id: card.modelData.orderId !== "" ? card.modelData.orderId : "-" })
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                color: Theme.textMuted
                                elide: Text.ElideRight
                            }
                            AppIcon {
                                id: copyIcon
                                anchors.verticalCenter: parent.verticalCenter
                                visible: idLine.copyable
                                name: "content_copy"
                                size: 14
                                color: Theme.textMuted
                            }
                        }
                    }

                    Rectangle {
                        id: status
                        objectName: "orderStatus_" + card.index
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        readonly property color tone: card.modelData.paid ? Theme.success : Theme.warning
                        width: statusText.implicitWidth + 20
                        height: statusText.implicitHeight + 8
                        radius: height / 2
                        color: Theme.alpha(tone, 0.14)
                        border.width: 1
                        border.color: Theme.alpha(tone, 0.32)
                        Text {
                            id: statusText
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: Texts.t.text(card.modelData.paid ? "order.paid" : "order.unpaid")
                            font: Kit.textStyle(Theme.label, 12, 700)
                            color: card.modelData.paid ? Theme.positiveText : Theme.warning
                        }
                    }
                }

                Item {
                    width: 1
                    height: 4
                    visible: card.modelData.information !== ""
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    visible: text !== ""
                    text: card.modelData.information
                    font: Kit.textStyle(Theme.sectionTitle, 16, 800)
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                }
                Item {
                    width: 1
                    height: 8
                }
                Item {
                    width: parent.width
                    height: amount.height
                    Text {
                        id: amount
                        objectName: "orderAmount_" + card.index
                        textFormat: Text.PlainText
                        text: card.modelData.amount
                        font: Kit.textStyle(Theme.title, 20, 900)
                        color: Theme.accentText
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        anchors.baseline: amount.baseline
                        text: card.modelData.time
                        font: Theme.label
                        color: Theme.textMuted
                    }
                }
            }
        }
    }
}
