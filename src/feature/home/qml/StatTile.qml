import QtQuick
import Qel.Ui
import Qel.Home

// One figure of the connection: an icon and a label over the value and its
// unit. The value's digits keep their width while they tick.
Rectangle {
    id: tile
    property string icon
    property string label
    property string value
    property string unit
    property bool active: false
    // Where the ticking value draws (see QelTickingText).
    property Item stage: null

    implicitHeight: 62
    radius: 14
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + value + (unit !== "" ? " " + unit : "")

    // One layout in every language: the icon always beside the label, the
    // same margins and weight; a long label shrinks a little, then is cut.
    Column {
        anchors.fill: parent
        anchors.margins: 10
        anchors.leftMargin: 12
        spacing: 4
        Row {
            id: labelRow
            width: parent.width
            spacing: 5
            AppIcon {
                id: labelIcon
                anchors.verticalCenter: parent.verticalCenter
                name: tile.icon
                size: 13
                color: tile.active ? Theme.positive : Theme.indigo
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - labelIcon.width - parent.spacing
                text: tile.label
                font: Kit.textStyle(Theme.caption, 11, 600)
                color: Theme.textMuted
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                elide: Text.ElideRight
                // The label is one line by design and cut where a language's
                // word is longer than the tile ("Téléchargement" at 400 px);
                // the icon, value and unit say the rest.
                readonly property bool cutByDesign: true
            }
        }
        // Scales down to fit the tile, from the left.
        Item {
            width: parent.width
            height: figure.height
            Row {
                id: figure
                spacing: 4
                transformOrigin: Item.Left
                scale: Math.min(1, parent.width / Math.max(1, implicitWidth))
                QelTickingText {
                    anchors.bottom: parent.bottom
                    text: tile.value
                    stage: tile.stage
                    font: Kit.textStyle(Theme.title, 16, 800)
                    color: Theme.textPrimary
                }
                Text {
                    id: unitText
                    textFormat: Text.PlainText
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 2
                    visible: tile.unit !== ""
                    text: tile.unit
                    font: Kit.textStyle(Theme.caption, 11, 600)
                    color: Theme.textMuted
                }
            }
        }
    }
}
