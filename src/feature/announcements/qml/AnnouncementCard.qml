import QtQuick
import Qel.Ui

// One bulletin: its title, the body as selectable text, the date and, when
// the bulletin has a link, a button that opens it.
QelGlass {
    id: root
    property string title
    property string bodyText
    property string date
    property string linkUrl
    property string linkText
    readonly property string linkLabel: linkText !== "" ? linkText : Texts.t.text("announcements.viewDetails")

    signal linkRequested(string label)

    color: Theme.surface
    padding: 16

    Column {
        width: parent.width
        spacing: 12

        Row {
            width: parent.width
            spacing: 10

            GradientRect {
                id: disc
                y: (titleText.font.pixelSize * 1.3 - height) / 2 + 1
                width: 10
                height: 10
                radius: 5
                gradient: Theme.accentGradient
            }

            Text {
                id: titleText
                objectName: "cardTitle"
                textFormat: Text.PlainText
                width: parent.width - disc.width - 10
                text: root.title
                wrapMode: Text.Wrap
                font: Theme.sectionTitle
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        TextEdit {
            objectName: "cardContent"
            textFormat: TextEdit.PlainText
            width: parent.width
            visible: root.bodyText !== ""
            text: root.bodyText
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            font: Kit.textStyle(Theme.body, 14, 400)
            color: Theme.textSecondary
            selectionColor: Theme.alpha(Theme.accent, 0.3)
            selectedTextColor: Theme.textPrimary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.border
        }

        Item {
            width: parent.width
            height: Math.max(dateText.implicitHeight, linkButton.visible ? linkButton.height : 0)

            Text {
                id: dateText
                objectName: "cardDate"
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.right: linkButton.visible ? linkButton.left : parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: root.date
                elide: Text.ElideRight
                font: Theme.label
                color: Theme.textMuted
            }

            QelTextButton {
                id: linkButton
                objectName: "cardLink"
                anchors.right: parent.right
                anchors.rightMargin: -10
                anchors.verticalCenter: parent.verticalCenter
                visible: root.linkUrl !== ""
                label: root.linkLabel
                onClicked: root.linkRequested(root.linkLabel)
            }
        }
    }
}
