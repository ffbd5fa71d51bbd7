import QtQuick
import Qel.Ui

// The header of an inner page: the back button, the centred title and an
// optional trailing button (else a 44-wide space that keeps the title
// centred), at most maxWidth (720) wide: a page whose panes span the
// window gives its full width, so the back button lines up with the first
// pane. On a page's hero band the title is white, and
// the header tells its own buttons so (QelOnHero.value below it).
//   QelAppHeader { title: "Settings"; onBack: router.pop() }
//   backEnabled: false keeps the back button shown but inert.
Item {
    id: root

    property string title
    property bool backEnabled: true
    property Item trailing: null
    property real maxWidth: 720
    readonly property bool onHero: QelHeroPage.inside

    signal back()

    QelOnHero.value: QelHeroPage.inside

    implicitWidth: 720
    implicitHeight: 64

    Item {
        id: row
        width: Math.min(parent.width, root.maxWidth)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter

        QelIconButton {
            id: backButton
            objectName: "headerBack"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            icon: "back-arrow"
            tooltip: Texts.t.text("common.back")
            enabled: root.backEnabled
            onClicked: root.back()
        }

        Text {
            objectName: "headerTitle"
            textFormat: Text.PlainText
            anchors.left: backButton.right
            anchors.right: trailingSlot.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Kit.textStyle(Theme.title, 18, 800)
            color: root.onHero ? Theme.white : Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item {
            id: trailingSlot
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: root.trailing ? root.trailing.width : 44
            height: 44
            children: root.trailing ? [root.trailing] : []
        }
    }
}
