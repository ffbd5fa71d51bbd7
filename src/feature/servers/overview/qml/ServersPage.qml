import QtQuick
import Qel.Ui
import Qel.Servers

// The server list: choose automatic routing or one line of a membership
// group. Narrow windows show one list (the automatic row, the groups as
// segments, the lines); expanded ones put the automatic row and the groups
// beside the lines. A choice closes the page, as does the back button (and
// the router's back keys, backRequested): the view-model takes it off the
// router's stack.
Rectangle {
    id: page
    objectName: "serversPage"

    signal backRequested()

    // The background below covers the page with opaque layers: a fill here
    // would only be drawn over on every frame.
    color: "transparent"
    onBackRequested: vm.close()

    ServersViewModel {
        id: vm
    }

    QelBackground {
        anchors.fill: parent

        QelAppHeader {
            id: header
            objectName: "pageHeader"
            width: parent.width
            // Two panes span the window: the back button lines up with the first.
            maxWidth: panes.twoPane ? width : 720
            title: Texts.t.text("servers.selectServer")
            onBack: page.backRequested()
            trailing: QelIconButton {
                objectName: "refreshButton"
                icon: "refresh"
                tooltip: Texts.t.text("common.refresh")
                onClicked: vm.reload()
            }
        }

        QelMasterDetail {
            id: panes
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            masterWidth: 320

            master: Component {
                Flickable {
                    objectName: "masterList"
                    clip: true
                    contentWidth: width
                    contentHeight: masterColumn.height + 24
                    boundsBehavior: Flickable.StopAtBounds

                    Column {
                        id: masterColumn
                        x: 20
                        y: 6
                        width: parent.width - 40

                        ServerAutoRow {
                            width: parent.width
                            selected: vm.automatic
                            busy: vm.busy
                            onChosen: vm.chooseAutomatic()
                        }
                        Item { width: 1; height: 18 }
                        ServerGroupCards {
                            objectName: "groupCards"
                            width: parent.width
                            model: vm
                        }
                    }
                }
            }

            detail: Component {
                ServerLineColumn {
                    model: vm
                    withChoices: !panes.twoPane
                }
            }
        }
    }
}
