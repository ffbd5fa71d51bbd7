import QtQuick
import Qel.Ui

// The standard inner page: the page background, the header with the title
// and a back button, and the body below it, centred at the top and at most
// maxWidth wide; the header keeps to the body's width. The back button asks to leave the page (backRequested);
// whoever shows the page decides where that leads.
//   QelPageScaffold { title: "About"; onBackRequested: nav.pop(); Flickable { anchors.fill: parent } }
// No fill of its own: the background covers every pixel with an opaque
// gradient, and a window-sized opaque fill under it would only add a kind
// of drawing the page's first frame has to prepare.
Item {
    id: root

    property string title
    property real maxWidth: 720
    property alias header: header
    property alias backEnabled: header.backEnabled
    default property alias body: bodySlot.data

    signal backRequested()

    QelBackground {
        anchors.fill: parent

        QelAppHeader {
            id: header
            objectName: "pageHeader"
            width: parent.width
            title: root.title
            maxWidth: root.maxWidth
            onBack: root.backRequested()
        }

        Item {
            id: bodySlot
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, root.maxWidth)
        }
    }
}
