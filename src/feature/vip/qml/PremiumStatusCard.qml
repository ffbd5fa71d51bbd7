import QtQuick
import Qel.Ui

// The member's card on the tier's surface: badge, level name and the mark,
// the contact, and at the bottom the time left, the end date and the renew
// pill. Tier 2 writes white (with a shade over the surface); tiers 1 and 3
// write dark.
QelMemberSurface {
    id: root

    property string levelName
    property string contactLabel
    property string remaining
    property string activeUntil
    property color renewColor

    signal renewRequested()

    property color darkText
    readonly property color textColor: tier === 2 ? Theme.white : darkText
    readonly property color labelColor: Theme.alpha(textColor, tier === 2 ? 0.9 : 0.8)

    radius: 24
    animate: true

    Item {
        width: root.width
        height: width / 1.62

        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: Theme.alpha(Theme.black, 0.12)
            visible: root.tier === 2
        }

        Row {
            id: top
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12

            QelTierBadge {
                anchors.verticalCenter: parent.verticalCenter
                tier: root.tier
                size: 36
                onHero: true
            }
            Text {
                objectName: "levelName"
                textFormat: Text.PlainText
                width: parent.width - 36 - mark.width - 24
                anchors.verticalCenter: parent.verticalCenter
                text: root.levelName
                font: Kit.textStyle(Theme.headline, 22, 900)
                color: root.textColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: mark
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: "QEL"
                font: Kit.textStyle(Theme.caption, 12, 800, 3)
                color: Theme.alpha(root.textColor, 0.85)
                Accessible.ignored: true
            }
        }

        Text {
            objectName: "contactLabel"
            textFormat: Text.PlainText
            x: 20
            anchors.bottom: bottomRow.top
            anchors.bottomMargin: 14
            width: parent.width - 40
            text: root.contactLabel
            font: Kit.textStyle(Theme.bodyStrong, 15, 700, 1)
            color: root.textColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Item {
            id: bottomRow
            x: 20
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18
            width: parent.width - 40
            height: Math.max(stats.height, pill.height)

            // The stats take what the pill leaves; when a language's words
            // need more, each stat gets its share and its texts shrink
            // (never under a readable size) rather than run under the pill.
            Row {
                id: stats
                anchors.bottom: parent.bottom
                spacing: 16
                width: parent.width - pill.width - 12
                readonly property real room: width - (activeStat.visible ? spacing : 0)
                readonly property real wanted: remainingStat.natural + (activeStat.visible ? activeStat.natural : 0)
                readonly property real share: wanted > room ? room / wanted : 1

                Column {
                    id: remainingStat
                    readonly property real natural: Math.max(remainingLabel.implicitWidth, remainingValue.implicitWidth)
                    width: Math.floor(natural * stats.share)
                    spacing: 2
                    Text {
                        id: remainingLabel
                        textFormat: Text.PlainText
                        width: parent.width
                        text: Texts.t.text("vip.timeRemaining")
                        font: Kit.textStyle(Theme.caption, 11, 700)
                        color: root.labelColor
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                        elide: Text.ElideRight
                    }
                    Text {
                        id: remainingValue
                        objectName: "remainingValue"
                        textFormat: Text.PlainText
                        width: parent.width
                        text: root.remaining
                        font: Kit.textStyle(Theme.title, 20, 900)
                        color: root.textColor
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 14
                        elide: Text.ElideRight
                    }
                }
                Column {
                    id: activeStat
                    readonly property real natural: Math.max(activeLabel.implicitWidth, activeValue.implicitWidth)
                    width: Math.floor(natural * stats.share)
                    spacing: 2
                    visible: root.activeUntil !== ""
                    Text {
                        id: activeLabel
                        textFormat: Text.PlainText
                        width: parent.width
                        text: Texts.t.text("vip.activeUntil")
                        font: Kit.textStyle(Theme.caption, 11, 700)
                        color: root.labelColor
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                        elide: Text.ElideRight
                    }
                    Text {
                        id: activeValue
                        objectName: "activeUntilValue"
                        textFormat: Text.PlainText
                        width: parent.width
                        text: root.activeUntil
                        font: Kit.textStyle(Theme.bodyStrong, 14, 900)
                        color: root.textColor
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 11
                        elide: Text.ElideRight
                    }
                }
            }

            QelPressable {
                id: pill
                objectName: "renewButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                implicitWidth: pillRow.implicitWidth + 28
                implicitHeight: Math.max(36, pillRow.implicitHeight + 12)
                width: implicitWidth
                height: implicitHeight
                radius: height / 2
                inkColor: root.renewColor
                accessibleName: Texts.t.text("vip.renewNow")
                onClicked: root.renewRequested()

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.white
                }
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 2
                    // A label that would take more than about two fifths of
                    // the row goes onto a second line, leaving the stats room.
                    Text {
                        readonly property real most: bottomRow.width * 0.4 - 28 - 20
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, most)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        text: Texts.t.text("vip.renewNow")
                        font: Kit.textStyle(Theme.bodyStrong, 13, 800)
                        color: root.renewColor
                    }
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron-right"
                        size: 18
                        color: root.renewColor
                    }
                }
            }
        }
    }
}
