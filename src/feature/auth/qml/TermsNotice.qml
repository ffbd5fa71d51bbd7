import QtQuick
import Qel.Ui

// "By continuing you agree to the Terms of Service and Privacy Policy",
// centred; the two links open the agreements over the sign-in screen.
// One line when it fits, else the links under the lead text.
Item {
    id: root
    signal termsRequested()
    signal privacyRequested()

    implicitHeight: grid.implicitHeight
    readonly property bool oneLine: lead.implicitWidth + links.implicitWidth <= width

    Grid {
        id: grid
        anchors.horizontalCenter: parent.horizontalCenter
        columns: root.oneLine ? 2 : 1
        horizontalItemAlignment: Grid.AlignHCenter
        verticalItemAlignment: Grid.AlignVCenter

        Text {
            id: lead
            textFormat: Text.PlainText
            width: Math.min(implicitWidth, root.width)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            // A no-break space keeps the blank before the links on one line.
            text: root.oneLine ? Texts.t.text("auth.termsNoticePrefix").replace(/ $/, "\u00a0")
                               : Texts.t.text("auth.termsNoticePrefix")
            font: Kit.textStyle(Theme.label, 12, 500)
            color: Theme.textMuted
        }
        Row {
            id: links
            QelAuthLink {
                objectName: "termsLink"
                text: Texts.t.text("auth.termsOfService")
                fontSize: 12
                onClicked: root.termsRequested()
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.t.text("auth.and").replace(/ /g, "\u00a0")
                font: Kit.textStyle(Theme.label, 12, 500)
                color: Theme.textMuted
            }
            QelAuthLink {
                objectName: "privacyLink"
                text: Texts.t.text("auth.privacyPolicy")
                fontSize: 12
                onClicked: root.privacyRequested()
            }
        }
    }
}
