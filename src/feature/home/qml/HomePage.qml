import QtQuick
import Qel.Ui
import Qel.App
import Qel.Home
import Qel.Rewards

// The home screen ("/"): the header on the hero band, the notice banner,
// the connection card and the routing modes in a scrolling column at most
// 720 wide, the floating connect bar once the orb is scrolled away, the
// float ball over it all, and the side drawer. The start dialogs follow the
// application state; the notice and the refused-line dialog come from the
// page's model.
Item {
    id: page
    objectName: "homePage"
    // The orb's scene time (the gallery pictures fixed moments).
    property alias orbTime: card.orbTime
    // Up once the drawer has slid fully in (a click on a sliding entry can
    // miss it; window tests wait for this).
    readonly property bool drawerOpen: drawer.opened

    function openDrawer() { drawer.open() }

    HomeViewModel {
        id: home
        onNoticeRequested: (request) => noticeDialog.createObject(page, { request: request }).open()
        onLinePermissionRequested: (request) => linePermissionDialog.createObject(page, { request: request }).open()
        onFreeMemberOfferDue: freeMemberOffer.start()
    }
    FreeMemberOffer {
        id: freeMemberOffer
    }
    HomeConnectionModel {
        id: connection
        onScreen: page.Motion.onScreen
    }

    // While the orb moves in orbit, the page around it stands still: it is
    // drawn once into one picture (again only when something in it changes),
    // and a frame draws that picture and, on the stage above it, the orb's
    // moving parts and the figures ticking once a second. Not while the
    // tunnel switches: that lasts a moment, in which the pill changes colour,
    // and making the picture and drawing it again each frame of the change
    // would hold up the switching steps, which share this thread with the
    // frames.
    QelBackground {
        id: background
        anchors.fill: parent
        layer.enabled: card.orbMoving && connection.phase === "orbit"
        // Drawn one to one: no filtering to pay for.
        layer.smooth: false

        HomeHeader {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            onMenu: drawer.open()
            onSettings: home.openSettings()
        }

        Item {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: parent.bottom

            Flickable {
                id: list
                objectName: "homeList"
                anchors.fill: parent
                // The content scrolls away under the header, not over it.
                clip: true
                contentWidth: width
                contentHeight: column.implicitHeight + 20 + 160
                boundsBehavior: Flickable.StopAtBounds
                onContentYChanged: home.scrolled(contentY)

                Column {
                    id: column
                    x: (list.width - width) / 2
                    y: 20
                    width: Math.min(720, list.width - 40)
                    spacing: 0

                    HomeNoticeBanner {
                        objectName: "noticeBanner"
                        width: parent.width
                        shown: home.hasNotice
                        title: home.noticeTitle
                        onClicked: home.openBannerNotice()
                    }
                    Item {
                        width: 1
                        height: home.hasNotice ? 14 : 0
                    }
                    ConnectionCard {
                        id: card
                        objectName: "connectionCard"
                        width: parent.width
                        model: connection
                        stage: liveStage
                    }
                    Item {
                        width: 1
                        height: 20
                    }
                    RoutingModeToggle {
                        objectName: "routingModeToggle"
                        width: parent.width
                        model: connection
                    }
                }
            }
        }
    }

    // Over the page's picture, clipped as the list is: the orb's moving
    // parts and the ticking figures, then what floats over the list.
    Item {
        anchors.fill: parent
        anchors.topMargin: header.height

        Item {
            id: liveStage
            anchors.fill: parent
            clip: true
        }

        FloatingConnectButton {
            objectName: "floatingConnectBar"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            width: Math.min(720, parent.width - 40)
            model: connection
            backdrop: list
        }

        FloatBallLayer {
            anchors.fill: parent
        }
    }

    SideDrawer {
        id: drawer
    }

    StartDialogs {
        anchors.fill: parent
    }

    Component {
        id: noticeDialog
        HomeNoticeDialog {
            onLinkActivated: (link) => home.openNoticeLink(link, request.title)
            onFinished: (result) => {
                home.answerNotice(request.token, result === true)
                destroy()
            }
        }
    }
    Component {
        id: linePermissionDialog
        LinePermissionDialog {
            onFinished: (result) => {
                home.answerLinePermission(request.token, result === true)
                destroy()
            }
        }
    }
}
