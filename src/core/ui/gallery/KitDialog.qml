import QtQuick
import Qel.Ui

// QelDialog over a page: with message, body and both buttons, or with the
// secondary button only (variant "secondary").
QelPageScaffold {
    id: page
    property string variant: "full"
    title: "Home"

    function openDialog() { dialog.open() }

    QelDialog {
        id: dialog
        title: page.variant === "secondary" ? "Sign-in expired" : "Update available"
        icon: page.variant === "secondary" ? "lock" : "download"
        message: page.variant === "secondary" ? "Please sign in again to continue."
                                               : "Version 2.4 brings faster line switching and fixes."
        primaryLabel: page.variant === "secondary" ? "" : "Update Now"
        secondaryLabel: page.variant === "secondary" ? "OK" : "Later"

        Text {
            visible: page.variant !== "secondary"
            width: parent.width
            text: "A body view sits under the message."
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Theme.label
            color: Theme.textSecondary
        }
    }
}
