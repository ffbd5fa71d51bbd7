import QtQuick
import Qel.Ui
import Qel.Router
import Qel.Vip

// The membership page: the account's status card, the plan groups with
// their packages, the payment channels and, fixed at the bottom, the
// purchase bar. Everything it shows and does comes from VipPageViewModel;
// the agreements open over the page.
QelPageScaffold {
    id: page
    objectName: "vipPage"

    // The plan group to show first (the route's "group"); -1 for none.
    property int group: Route.args.group !== undefined ? Route.args.group : -1

    title: Texts.t.text("vip.title")
    onBackRequested: Navigation.back()

    header.trailing: QelIconButton {
        objectName: "ordersButton"
        icon: "receipt_long"
        tooltip: Texts.t.text("order.myOrders")
        onClicked: Navigation.push("/orders")
    }

    VipPageViewModel {
        id: vm
        routeGroup: page.group
        onScrollToPackagesRequested: list.scrollTo(packagesSection)
    }

    Flickable {
        id: list
        objectName: "vipList"
        anchors.top: parent.top
        anchors.bottom: purchaseBar.visible ? purchaseBar.top : parent.bottom
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: content.height + 32
        boundsBehavior: Flickable.StopAtBounds

        function scrollTo(item) {
            const target = Math.max(0, Math.min(item.mapToItem(content, 0, 0).y + content.y - 8,
                                                contentHeight - height))
            scrollAnimation.to = target
            scrollAnimation.restart()
        }

        NumberAnimation {
            id: scrollAnimation
            target: list
            property: "contentY"
            duration: Theme.reduceMotion ? 0 : 450
            easing.type: Easing.OutCubic
        }

        Column {
            id: content
            x: 20
            y: 8
            width: list.width - 40
            spacing: 20

            // The member's card stops growing on wide windows.
            Loader {
                width: vm.isMember ? Math.min(parent.width, 560) : parent.width
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: vm.isMember ? premiumCard : nonPremiumCard
            }

            Column {
                width: parent.width
                spacing: 16
                visible: vm.loading

                QelSectionTitle {
                    width: parent.width
                    title: Texts.t.text("vip.choosePlan")
                }
                QelSpinner {
                    objectName: "plansSpinner"
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 32
                }
            }

            PackagesSection {
                id: packagesSection
                objectName: "packagesSection"
                width: parent.width
                visible: !vm.loading
                model: vm
            }

            ChannelSelector {
                objectName: "channelSelector"
                width: parent.width
                visible: !vm.loading && vm.payMode === 1
                model: vm
            }
        }
    }

    PurchaseBar {
        id: purchaseBar
        objectName: "purchaseBar"
        anchors.bottom: parent.bottom
        width: parent.width
        visible: vm.canPurchase
        tier: vm.groupTier
        label: Texts.t.format(vm.isMember ? "vip.renewWithPrice" : "vip.buyNow", { price: vm.purchasePrice })
        onPurchaseRequested: vm.purchase()
        onAgreementRequested: (type, title) => agreement.show(type, title)
    }

    Component {
        id: premiumCard
        PremiumStatusCard {
            objectName: "premiumCard"
            levelName: vm.levelName
            tier: vm.memberTier
            contactLabel: vm.contactLabel
            remaining: vm.remaining
            activeUntil: vm.activeUntil
            renewColor: vm.renewColor
            darkText: vm.darkInk
            onRenewRequested: vm.renew()
        }
    }

    Component {
        id: nonPremiumCard
        NonPremiumStatusCard {
            objectName: "nonPremiumCard"
        }
    }

    // An agreement over the whole page; its back returns here.
    Loader {
        id: agreement
        objectName: "agreementOverlay"
        parent: page
        anchors.fill: parent
        z: 10
        active: false

        property string type
        property string title

        function show(type, title) {
            agreement.type = type
            agreement.title = title
            agreement.active = true
        }

        sourceComponent: QelAgreementPage {
            agreementType: agreement.type
            title: agreement.title
            onBackRequested: agreement.active = false
        }
    }
}
