import QtQuick
import Qel.Ui

// The bar under the plans: the agreements the purchase accepts, then the
// purchase button in the tier's gradient.
Rectangle {
    id: root

    property int tier: 2
    property string label

    signal purchaseRequested()
    signal agreementRequested(string type, string title)

    color: Theme.surface
    implicitHeight: column.height + 28

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.border
    }

    Column {
        id: column
        y: 12
        x: 20
        width: parent.width - 40
        spacing: 8

        // One line when it fits, else the links centred under the notice.
        Grid {
            id: agreements
            readonly property bool oneLine: notice.implicitWidth + links.implicitWidth + 4 <= column.width
            anchors.horizontalCenter: parent.horizontalCenter
            columns: oneLine ? 2 : 1
            columnSpacing: 4
            rowSpacing: 2
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter

            Text {
                id: notice
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, column.width)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.t.text("vip.agreeNotice")
                font: Kit.textStyle(Theme.caption, 11, 500)
                color: Theme.textMuted
            }
            // Side by side when both fit, else one under the other.
            Grid {
                id: links
                columns: membershipLink.implicitWidth + autoRenewalLink.implicitWidth + columnSpacing <= column.width ? 2 : 1
                columnSpacing: 10
                horizontalItemAlignment: Grid.AlignHCenter
                QelAuthLink {
                    id: membershipLink
                    objectName: "membershipAgreementLink"
                    text: Texts.t.text("services.agreements.membership")
                    fontSize: 11
                    onClicked: root.agreementRequested("membership-service-agreement", text)
                }
                QelAuthLink {
                    id: autoRenewalLink
                    objectName: "autoRenewalAgreementLink"
                    text: Texts.t.text("services.agreements.autoRenewal")
                    fontSize: 11
                    onClicked: root.agreementRequested("auto-renewal-service-agreement", text)
                }
            }
        }

        QelPressable {
            id: button
            objectName: "purchaseButton"
            width: parent.width
            height: 54
            radius: 18
            inkColor: Theme.white
            accessibleName: root.label
            onClicked: root.purchaseRequested()

            DropShadowBox {
                target: fill
                radius: 18
                shadow: Theme.glow(Kit.tierGradient(root.tier).stops[Kit.tierGradient(root.tier).stops.length - 1].color)
            }
            GradientRect {
                id: fill
                anchors.fill: parent
                radius: 18
                gradient: Kit.tierGradient(root.tier)
            }
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                text: root.label
                font: Kit.textStyle(Theme.bodyStrong, 16, 800)
                color: Theme.white
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
