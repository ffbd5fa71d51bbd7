import QtQuick
import Qel.Ui
import Qel.Vip

// "Choose Your Plan" and, by the catalogue: the failure with its retry, the
// empty note, or the groups (a segmented control from two groups on) with
// the packages of the group on show in a pager that swipes between groups.
Column {
    id: root

    property VipPageViewModel model

    spacing: 16

    QelSectionTitle {
        width: parent.width
        title: Texts.t.text("vip.choosePlan")
    }

    QelGlass {
        objectName: "packagesError"
        width: parent.width
        visible: root.model.catalogueState === "error"
        implicitHeight: errorColumn.height + topPadding + bottomPadding
        padding: 20

        Column {
            id: errorColumn
            width: parent.width
            spacing: 12

            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "error_outline"
                size: 32
                color: Theme.danger
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: Texts.t.text("common.loadFailed")
                font: Theme.body
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            QelPrimaryButton {
                objectName: "packagesRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                label: Texts.t.text("common.retry")
                icon: "refresh"
                onClicked: root.model.retryCatalogue()
            }
        }
    }

    QelGlass {
        objectName: "packagesEmpty"
        width: parent.width
        visible: root.model.catalogueState === "success" && root.model.groups.length === 0
        implicitHeight: emptyText.height + topPadding + bottomPadding
        padding: 24

        Text {
            id: emptyText
            textFormat: Text.PlainText
            width: parent.width
            text: Texts.t.text("vip.noPackages")
            font: Theme.body
            color: Theme.textMuted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    QelSegmented {
        objectName: "groupSegments"
        width: parent.width
        visible: root.model.catalogueState === "success" && root.model.groups.length >= 2
        selected: root.model.groupIndex
        segments: root.model.groups.map((g, i) => ({
            value: i,
            label: g.title,
            gradient: Kit.tierGradient(g.tier),
            foreground: g.foreground,
            leading: [badge1, badge2, badge3][Math.max(1, Math.min(3, g.tier)) - 1]
        }))
        onChosen: (value) => root.model.chooseGroup(value)

        // The tier's badge before each title; white while its segment is selected.
        Component {
            id: badge1
            QelTierBadge { property bool selected: false; size: 18; tier: 1; onHero: selected }
        }
        Component {
            id: badge2
            QelTierBadge { property bool selected: false; size: 18; tier: 2; onHero: selected }
        }
        Component {
            id: badge3
            QelTierBadge { property bool selected: false; size: 18; tier: 3; onHero: selected }
        }
    }

    QelGroupPager {
        id: pager
        objectName: "packagesPager"
        width: parent.width
        visible: root.model.catalogueState === "success" && root.model.groups.length > 0
        index: root.model.groupIndex
        count: root.model.groups.length
        pageKey: root.model.groupIndex < root.model.groups.length ? root.model.groups[root.model.groupIndex].groupId : -1
        label: root.model.groupTitle
        onPageRequested: (i) => root.model.chooseGroup(i)

        page: Component {
            PackageGrid {
                property var pageKey
                width: pager.width
                model: root.model
                groupId: pageKey
            }
        }
    }
}
