import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Qel.Ui
import Qel.App

// The side rail: home, the scrolling list of screens, then settings and
// help; labels beside the icons in expanded windows unless collapsed.
GradientRect {
    id: rail
    objectName: "navRail"
    property string path
    property bool collapsed: false
    readonly property bool extended: Responsive.expanded && !collapsed

    gradient: railModel.gradient

    NavRailModel {
        id: railModel
    }

    component NavItem: T.AbstractButton {
        id: item
        property var entry
        readonly property bool selected: railModel.isSelected(entry.key, rail.path)
        readonly property color tint: selected ? Theme.white : Theme.alpha(Theme.white, 0.8)

        objectName: "rail_" + entry.key
        width: rail.width
        implicitHeight: 44 + 4
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: Texts.t.text(entry.labelKey)
        Accessible.checkable: true
        Accessible.checked: selected
        onClicked: railModel.activate(entry.key)

        ToolTip.visible: !rail.extended && hovered
        ToolTip.text: Texts.t.text(entry.labelKey)
        ToolTip.delay: 400

        background: Rectangle {
            x: rail.extended ? 10 : 8
            y: 2
            width: item.width - 2 * x
            height: item.height - 4
            radius: 14
            color: item.selected ? Theme.alpha(Theme.white, 0.16)
                                 : item.down ? Theme.alpha(Theme.white, 0.10)
                                 : item.hovered || item.visualFocus ? Theme.alpha(Theme.white, 0.06) : Theme.alpha(Theme.white, 0)
            border.width: item.visualFocus ? 1 : 0
            border.color: Theme.alpha(Theme.white, 0.6)
        }

        contentItem: Item {
            Row {
                x: rail.extended ? 10 + 12 : (item.width - 22) / 2
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Item {
                    width: 22
                    height: 22
                    AppIcon {
                        anchors.centerIn: parent
                        visible: item.entry.icon !== ""
                        name: item.entry.icon !== "" ? item.entry.icon : "crown"
                        size: 20
                        color: item.tint
                    }
                    QelTierBadge {
                        // The membership item's emblem.
                        anchors.centerIn: parent
                        visible: item.entry.icon === ""
                        tier: 3
                        size: 20
                    }
                    Rectangle {
                        visible: item.entry.key === "announcements" && railModel.hasUnread
                        objectName: "railUnreadDot"
                        width: 7
                        height: 7
                        radius: 3.5
                        color: Theme.rose
                        x: parent.width - width + 2
                        y: -2
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: rail.extended
                    width: rail.width - 2 * 22 - 22 - 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.t.text(item.entry.labelKey)
                    color: item.tint
                    font.family: Theme.body.family
                    font.pixelSize: 14
                    font.weight: item.selected ? Font.Bold : Font.Normal
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }

    Column {
        id: top
        anchors.top: parent.top
        anchors.topMargin: 12
        width: parent.width
        NavItem { entry: railModel.mainItems[0] }
    }

    ListView {
        id: list
        objectName: "railList"
        anchors.top: top.bottom
        anchors.bottom: footer.top
        width: parent.width
        clip: true
        topMargin: 4
        bottomMargin: 4
        boundsBehavior: Flickable.StopAtBounds
        model: rail.railItems
        delegate: NavItem { entry: modelData }
    }
    readonly property var railItems: railModel.mainItems.slice(1)

    Column {
        id: footer
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: parent.width

        Item {
            // The divider above settings and help.
            width: parent.width
            height: 17
            Rectangle {
                x: 16
                width: parent.width - 32
                y: 8
                height: 1
                color: Theme.alpha(Theme.white, 0.12)
            }
        }
        Repeater {
            model: railModel.footerItems
            delegate: NavItem { entry: modelData }
        }
        T.AbstractButton {
            id: collapse
            objectName: "railCollapse"
            visible: Responsive.expanded
            width: parent.width
            height: visible ? 40 : 0
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: Texts.t.text("common.menu")
            ToolTip.visible: hovered
            ToolTip.text: Texts.t.text("common.menu")
            ToolTip.delay: 400
            onClicked: rail.collapsed = !rail.collapsed
            contentItem: Item {
                AppIcon {
                    x: rail.extended ? 10 + 12 : (collapse.width - width) / 2
                    anchors.verticalCenter: parent.verticalCenter
                    name: rail.collapsed ? "chevrons-right" : "chevrons-left"
                    size: 20
                    color: Theme.alpha(Theme.white, 0.7)
                }
            }
            background: Rectangle {
                x: 8
                width: collapse.width - 16
                height: collapse.height
                radius: 14
                color: collapse.hovered || collapse.visualFocus ? Theme.alpha(Theme.white, 0.06) : Theme.alpha(Theme.white, 0)
            }
        }
    }
}
