import QtQuick
import Qel.Ui
import Qel.Router
import Qel.App

// An action needs a paid membership: four benefits, the way to the
// membership screen, or cancel.
QelDialog {
    id: dialog
    objectName: "vipRequiredDialog"

    showHeader: false
    maxWidth: 420
    edgeMargin: 24
    dimOpacity: 0.45
    frameWidth: 1.5
    frameColor: Theme.alpha(Theme.amber, 0.45)
    frameShadow: ({ color: Theme.alpha(Theme.orange, 0.18), offsetX: 0, offsetY: 18, blur: 40 })
    title: Texts.t.text("dialogs.vipRequired.title")

    onClosed: {
        AppNotifier.closeVipRequired()
        if (result === "upgrade")
            Navigation.push(Navigation.vipLocation())
    }

    readonly property var benefits: [
        { key: "highSpeed", icon: "zap", color: Theme.orange },
        { key: "premiumServers", icon: "shield", color: Theme.indigo },
        { key: "prioritySupport", icon: "lock", color: Theme.violet },
        { key: "smartMode", icon: "brain", color: Theme.pink }
    ]

    Column {
        width: parent.width

        Item {
            width: parent.width
            height: 72
            DropShadowBox {
                target: crown
                radius: 36
                shadow: ({ color: Theme.alpha(Theme.orange, 0.35), offsetX: 0, offsetY: 10, blur: 24 })
            }
            GradientRect {
                id: crown
                anchors.horizontalCenter: parent.horizontalCenter
                width: 72
                height: 72
                radius: 36
                gradient: Kit.goldGradient
                AppIcon {
                    anchors.centerIn: parent
                    name: "crown"
                    size: 36
                    color: Theme.lightTone.textPrimary
                }
            }
        }

        Item { width: 1; height: 20 }
        Text {
            objectName: "vipRequiredTitle"
            textFormat: Text.PlainText
            width: parent.width
            text: dialog.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Kit.textStyle(Theme.title, 20, 800)
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 8 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: Texts.t.text("dialogs.vipRequired.subtitle")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            lineHeight: 1.4
            font: Theme.body
            color: Theme.textMuted
        }

        Item { width: 1; height: 20 }
        Column {
            width: parent.width
            spacing: 10
            Repeater {
                model: dialog.benefits
                delegate: GradientRect {
                    objectName: "vipBenefit_" + modelData.key
                    width: parent.width
                    height: Math.max(40, benefitText.implicitHeight) + 28
                    radius: 14
                    gradient: Theme.pageGradient
                    borderWidth: 1
                    borderColor: Theme.alpha(Theme.indigo, 0.12)
                    DropShadowBox {
                        target: tile
                        radius: 10
                        shadow: ({ color: Theme.alpha(modelData.color, 0.12), offsetX: 0, offsetY: 4, blur: 10 })
                    }
                    Rectangle {
                        id: tile
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40
                        height: 40
                        radius: 10
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.alpha(modelData.color, 0.2)
                        AppIcon {
                            anchors.centerIn: parent
                            name: modelData.icon
                            size: 20
                            color: modelData.color
                        }
                    }
                    Column {
                        id: benefitText
                        anchors.left: tile.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            id: benefitTitle
                            textFormat: Text.PlainText
                            width: parent.width
                            text: Texts.t.text("dialogs.vipRequired.benefits." + modelData.key + ".title")
                            wrapMode: Text.Wrap
                            // A word longer than the line (a German compound) is
                            // set a little smaller rather than broken inside.
                            font: Kit.textStyle(Theme.bodyStrong, Math.max(12, Math.min(Theme.bodyStrong.pixelSize,
                                      Math.floor(Theme.bodyStrong.pixelSize * width / Math.max(1, longestWord.advanceWidth)))),
                                  Theme.bodyStrong.weight)
                            color: Theme.textPrimary
                            TextMetrics {
                                id: longestWord
                                font: Theme.bodyStrong
                                text: benefitTitle.text.split(/\s+/).reduce((a, b) => b.length > a.length ? b : a, "")
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: Texts.t.text("dialogs.vipRequired.benefits." + modelData.key + ".desc")
                            wrapMode: Text.Wrap
                            lineHeight: 1.35
                            font: Kit.textStyle(Theme.label, 12, 400)
                            color: Theme.textMuted
                        }
                    }
                }
            }
        }
    }

    actions: Column {
        width: parent.width
        spacing: 12
        PremiumButton {
            objectName: "vipUpgrade"
            width: parent.width
            label: Texts.t.text("dialogs.vipRequired.upgrade")
            onClicked: dialog.finish("upgrade")
        }
        QelAuthSecondaryButton {
            objectName: "vipCancel"
            width: parent.width
            label: Texts.t.text("common.cancel")
            onClicked: dialog.close()
        }
    }
}
