import QtQuick
import Qt5Compat.GraphicalEffects
import Qel.Ui

// Icons by their toolkit names, flags (with the globe where none exists)
// and our own drawn images.
Rectangle {
    id: sheet
    color: Theme.background
    implicitHeight: content.implicitHeight + 32

    Column {
        id: content
        x: 16
        y: 16
        width: sheet.width - 32
        spacing: 12

        Text { text: "Icons"; font: Theme.sectionTitle; color: Theme.textPrimary }
        Flow {
            width: content.width
            spacing: 6
            Repeater {
                model: ["home", "bar-chart-3", "megaphone", "shield", "users", "star", "info", "settings",
                        "help-circle", "globe", "crown", "calendar", "clock", "trending-up", "trending-down",
                        "user", "lightbulb", "search", "message-circle", "mail", "bell", "download", "upload",
                        "chevron-right", "chevrons-left", "chevrons-right", "menu", "cloud-off", "zap", "gift",
                        "log-out", "copy", "refresh", "lock", "eye", "send", "edit-note", "receipt", "rocket",
                        "check-circle", "alert-triangle", "alert-circle"]
                Column {
                    required property string modelData
                    // As wide as its name, which is never cut.
                    width: Math.max(58, caption.implicitWidth + 8)
                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: modelData
                        size: 24
                        color: Theme.accentAlt
                    }
                    Text {
                        id: caption
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        font: Theme.caption
                        color: Theme.textMuted
                    }
                }
            }
        }

        Text { text: "Flags"; font: Theme.sectionTitle; color: Theme.textPrimary }
        Flow {
            width: content.width
            spacing: 10
            Repeater {
                model: ["US", "JP", "DE", "GB", "SG", "HK", "KR", "FR", "CA", "TW", "AUTO", "xx", ""]
                Column {
                    required property string modelData
                    spacing: 2
                    Rectangle {
                        width: 34
                        height: 34
                        radius: 17
                        color: Theme.surface
                        border.color: Theme.border
                        CircleImage {
                            id: flag
                            anchors.fill: parent
                            anchors.margins: 1
                            source: Assets.flagSource(parent.parent.modelData)
                        }
                        AppIcon {
                            anchors.centerIn: parent
                            visible: !flag.ready
                            name: "globe"
                            size: 34 * 0.56
                            color: Theme.indigo
                        }
                    }
                    Text {
                        text: parent.modelData === "" ? "(none)" : parent.modelData
                        font: Theme.caption
                        color: Theme.textMuted
                    }
                }
            }
        }

        Text { text: "Our images"; font: Theme.sectionTitle; color: Theme.textPrimary }
        Flow {
            width: content.width
            spacing: 12
            Image { source: Assets.image("app/app_icon.svg"); sourceSize.width: 72; sourceSize.height: 72 }
            Repeater {
                model: ["tray/tray_connected.svg", "tray/tray_connecting.svg", "tray/tray_disconnected.svg"]
                Rectangle {
                    required property string modelData
                    width: 44
                    height: 44
                    radius: 10
                    color: Theme.surface
                    border.color: Theme.border
                    Item {
                        objectName: "trayPicture"
                        readonly property string asset: parent.modelData
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        // A template image: only its shape counts, and a tray
                        // tints it with the desktop's text colour, as this
                        // tile does with the palette's.
                        Image {
                            id: shape
                            anchors.fill: parent
                            visible: false
                            source: Assets.image(parent.asset)
                            sourceSize.width: 22
                            sourceSize.height: 22
                        }
                        ColorOverlay {
                            anchors.fill: parent
                            source: shape
                            color: Theme.textPrimary
                        }
                    }
                }
            }
            Rectangle {
                width: 200
                height: 80
                radius: 12
                color: Theme.darkTone.background
                Repeater {
                    model: ["splash/splash_branding_glow.svg", "splash/splash_branding_mark.svg",
                            "splash/splash_branding_word.svg", "splash/splash_branding_tag.svg",
                            "splash/splash_branding_hl0.svg", "splash/splash_branding_hl1.svg",
                            "splash/splash_branding_hl2.svg"]
                    Image {
                        required property string modelData
                        anchors.fill: parent
                        source: Assets.image(modelData)
                        sourceSize.width: 200
                        sourceSize.height: 80
                    }
                }
            }
            Rectangle {
                width: 96
                height: 96
                radius: 12
                color: Theme.darkTone.background
                Image {
                    anchors.centerIn: parent
                    source: Assets.image("splash/splash_rocket.svg")
                    sourceSize.width: 88
                    sourceSize.height: 88
                }
            }
        }
    }
}
