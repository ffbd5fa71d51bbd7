import QtQuick
import Qel.Ui
import Qel.Router
import Qel.Announcements

// The operator's bulletins. A wide window (two panes) lists the titles on
// the left and shows the chosen bulletin on the right; a narrower one shows
// every bulletin as a card in a list that reloads when pulled down. Opening
// the page marks the listed bulletins read.
QelPageScaffold {
    id: page
    objectName: "announcementsPage"

    readonly property bool twoPane: Responsive.hasRoomForTwoPane && vm.count > 0
    // A pull started a reload that has not ended yet.
    property bool refreshing: false

    title: Texts.t.text("announcements.title")
    maxWidth: twoPane ? width : 720
    onBackRequested: Navigation.back()

    AnnouncementsViewModel {
        id: vm
        view: page
        onLoadingChanged: if (!loading) page.refreshing = false
    }

    QelSpinner {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        visible: vm.loading && vm.count === 0 && !page.refreshing
        size: 28
    }

    // Two panes: titles on the left, the chosen bulletin on the right.
    Row {
        id: panes
        objectName: "twoPane"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        visible: page.twoPane
        spacing: 0

        ListView {
            id: titles
            objectName: "titleList"
            width: 320
            height: parent.height
            clip: true
            spacing: 8
            topMargin: 4
            bottomMargin: 20
            rightMargin: 16
            boundsBehavior: Flickable.StopAtBounds
            model: page.twoPane ? vm.bulletins : []

            delegate: QelPressable {
                id: entry
                required property var modelData
                required property int index
                readonly property bool selected: index === vm.selectedIndex
                objectName: "title_" + index
                width: titles.width - 16
                height: entryColumn.implicitHeight + 24
                radius: 14
                accessibleName: modelData.title
                Accessible.role: Accessible.RadioButton
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: vm.select(index)

                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    // Opaque, so the band behind the list never shows through the chosen entry.
                    color: entry.selected ? Qt.tint(Theme.surface, Theme.fill) : Theme.surface
                    border.width: entry.selected ? 2 : 1
                    border.color: entry.selected ? Theme.accent : Theme.border
                }

                Column {
                    id: entryColumn
                    x: 14
                    y: 12
                    width: parent.width - 28
                    spacing: 4

                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: entry.modelData.title
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: Kit.textStyle(Theme.body, 14, entry.selected ? 800 : 600)
                        color: Theme.textPrimary
                    }

                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        visible: entry.modelData.date !== ""
                        text: entry.modelData.date
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.label
                        color: Theme.textMuted
                    }
                }
            }
        }

        Rectangle {
            width: 1
            height: parent.height
            color: Theme.border
        }

        Flickable {
            id: detail
            objectName: "detailPane"
            width: parent.width - titles.width - 1
            height: parent.height
            clip: true
            contentWidth: width
            contentHeight: detailCard.height + 24
            boundsBehavior: Flickable.StopAtBounds

            Loader {
                id: detailCard
                x: 16
                y: 4
                width: detail.width - 16
                // Keyed by the bulletin, so another choice makes a fresh card.
                property var bulletin: page.twoPane ? vm.bulletins[vm.selectedIndex] : undefined
                sourceComponent: bulletin ? cardComponent : null
                onBulletinChanged: {
                    if (active) {
                        active = false
                        active = true
                    }
                }
            }
        }
    }

    Component {
        id: cardComponent
        AnnouncementCard {
            objectName: "detailCard"
            width: detailCard.width
            title: detailCard.bulletin.title
            bodyText: detailCard.bulletin.content
            date: detailCard.bulletin.date
            linkUrl: detailCard.bulletin.linkUrl
            linkText: detailCard.bulletin.linkText
            onLinkRequested: (label) => vm.openLink(vm.selectedIndex, label)
        }
    }

    // One pane: the cards, or the empty or failure state, pulled to reload.
    Flickable {
        id: list
        objectName: "bulletinList"
        anchors.fill: parent
        visible: !page.twoPane && !(vm.loading && vm.count === 0 && !page.refreshing)
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, cards.height + 24)
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick

        readonly property real pullDistance: Math.max(0, -contentY)
        onDragEnded: {
            if (pullDistance > 64 && !vm.loading) {
                page.refreshing = true
                vm.reload()
            }
        }

        Column {
            id: cards
            x: 20
            y: 4
            width: list.width - 40
            spacing: 12
            visible: vm.count > 0

            Repeater {
                model: page.twoPane ? [] : vm.bulletins

                AnnouncementCard {
                    required property var modelData
                    required property int index
                    objectName: "card_" + index
                    width: cards.width
                    title: modelData.title
                    bodyText: modelData.content
                    date: modelData.date
                    linkUrl: modelData.linkUrl
                    linkText: modelData.linkText
                    onLinkRequested: (label) => vm.openLink(index, label)
                }
            }
        }

        AnnouncementStates {
            width: list.width
            height: list.height
            visible: vm.count === 0 && !vm.loading
            failed: vm.errorShown
            message: vm.errorMessage
            onRetryRequested: vm.reload()
        }
    }

    QelSpinner {
        objectName: "refreshSpinner"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.min(list.pullDistance, 64) - 8
        visible: !page.twoPane && (list.pullDistance > 8 || page.refreshing)
        size: 22
    }
}
