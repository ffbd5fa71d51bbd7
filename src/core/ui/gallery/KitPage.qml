import QtQuick
import Qel.Ui

// An inner page: the scaffold's header on the hero band (white title and
// buttons, a trailing button) over glass panels and the page body.
QelPageScaffold {
    title: "Usage History"
    header.trailing: QelIconButton { icon: "trash"; tooltip: "Clear" }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        Column {
            id: column
            x: 20
            width: parent.width - 40
            spacing: 14
            QelGlass {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 6
                    Text { text: "This week"; font: Theme.sectionTitle; color: Theme.textPrimary }
                    Text {
                        width: parent.width
                        text: "A glass panel on the hero band: the page's surface at 90 % on the light palette, the glass gradient on the dark one."
                        wrapMode: Text.Wrap
                        font: Theme.body
                        color: Theme.textSecondary
                    }
                }
            }
            QelGlass {
                width: parent.width
                tappable: true
                QelSettingsRow { width: parent.width; title: "Tokyo 03"; subtitle: "2 h 14 min, 1.2 GB"; icon: "globe" }
            }
            QelEmptyNote { width: parent.width; message: "Older records are kept for 30 days" }
        }
    }
}
