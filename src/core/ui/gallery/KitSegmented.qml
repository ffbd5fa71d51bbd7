import QtQuick
import Qel.Ui

// The segmented control (two segments, badges, a coloured segment, leading
// tier badges, one segment, none selected) and the group pager.
Rectangle {
    id: root
    color: Theme.background
    implicitHeight: column.implicitHeight + 40

    component Caption: Text {
        width: column.width
        wrapMode: Text.Wrap
        font: Theme.caption
        color: Theme.textMuted
    }

    Column {
        id: column
        x: 20
        y: 20
        width: Math.min(parent.width - 40, 720)
        spacing: 12

        Caption { text: "Two segments, the second with a badge and pressed" }
        QelSegmented {
            objectName: "pressedSegmented"
            width: parent.width
            selected: "smart"
            segments: [{ value: "smart", label: "Smart" }, { value: "global", label: "Global", badge: 2 }]
        }
        Caption { text: "Tier colours, leading tier badges, badges" }
        QelSegmented {
            width: parent.width
            selected: 200
            segments: [
                { value: 50, label: "Free", leading: tier1 },
                { value: 100, label: "VIP", leading: tier2, badge: "3" },
                { value: 200, label: "SVIP", gradient: Kit.goldGradient, foreground: Theme.lightTone.textPrimary,
                  leading: tier3, badge: "HOT" }
            ]
        }
        Caption { text: "One segment; nothing selected" }
        QelSegmented {
            width: parent.width
            selected: "only"
            segments: [{ value: "only", label: "All lines" }]
        }
        QelSegmented {
            width: parent.width
            selected: "none"
            segments: [{ value: "a", label: "Monthly" }, { value: "b", label: "Yearly", badge: "-20%" },
                       { value: "c", label: "A label long enough to wrap" }]
        }

        Caption { text: "QelGroupPager on its second of three pages" }
        QelGroupPager {
            width: parent.width
            index: 1
            count: 3
            label: "Line groups"
            page: Component {
                Rectangle {
                    property var pageKey
                    implicitHeight: 120
                    radius: 18
                    color: Theme.surface
                    border.color: Theme.border
                    Text {
                        anchors.centerIn: parent
                        text: "Page " + (pageKey + 1) + " of 3: swipe left or right"
                        font: Theme.bodyStrong
                        color: Theme.textPrimary
                    }
                }
            }
        }
    }

    component Leading: QelTierBadge {
        property bool selected
        size: 18
        onHero: selected
    }
    Component { id: tier1; Leading { tier: 1 } }
    Component { id: tier2; Leading { tier: 2 } }
    Component { id: tier3; Leading { tier: 3 } }
}
