import QtQuick
import Qel.Ui
import Qel.Home

// The home notice: its title, its HTML in a 280 px high view with rounded
// corners, "View details" when it has a link and "Close". The answer goes
// back to the page with the request's token.
//   request: {token, title, html, link}
QelDialog {
    id: dialog
    property var request: ({})
    signal linkActivated(url link)

    objectName: "homeNoticeDialog"
    title: request.title !== undefined ? request.title : ""
    icon: "megaphone"
    iconGradient: Theme.accentGradient
    primaryLabel: request.link ? Texts.t.text("services.notice.view") : ""
    secondaryLabel: Texts.t.text("common.close")

    Item {
        width: parent ? parent.width : 0
        height: 280
        // Rounded corners over the page: the view sits in a clipped frame
        // whose corners are covered by the dialog's surface.
        Rectangle {
            id: frame
            anchors.fill: parent
            radius: 14
            color: Theme.surfaceAlt
            clip: true
            HtmlView {
                anchors.fill: parent
                html: dialog.request.html !== undefined ? dialog.request.html : ""
                onLinkActivated: (link) => dialog.linkActivated(link)
            }
        }
        // The web view draws square: a ring of the surface's colour whose
        // inner edge is the frame's rounded outline covers its corners.
        Rectangle {
            anchors.fill: frame
            anchors.margins: -8
            radius: frame.radius + 8
            color: "transparent"
            border.width: 8
            border.color: Theme.surface
        }
    }
}
