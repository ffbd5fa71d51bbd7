import QtQuick
import Qel.Ui

// Wraps the whole window once and draws what Toast raises: timed toasts
// stacked at the top centre, the loading card in the middle (it lets input
// through) and the floating message at the bottom.
Item {
    id: host
    default property alias content: page.data

    Item {
        id: page
        anchors.fill: parent
    }

    // A dim veil under the loading card, so the card does not read as one
    // more control of the page below it. Like the card it takes no input.
    Rectangle {
        objectName: "loadingScrim"
        anchors.fill: parent
        enabled: false
        color: Theme.alpha(Theme.black, Theme.isDark ? 0.36 : 0.22)
        opacity: loadingCard.opacity
        visible: opacity > 0
    }

    // A toast's time counts from the frame that shows it.
    Component.onCompleted: Toast.attachHost(host)
    Component.onDestruction: Toast.detachHost(host)

    ListView {
        id: timed
        objectName: "toastList"
        anchors.top: parent.top
        // In the pages' 64-high header row, so that a toast never lies over
        // the page's content (the first card's title) for its time.
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(0, host.width - 32)
        // Toasts take no input; what lies below them stays usable.
        enabled: false
        interactive: false
        spacing: 8
        model: Toast.active

        delegate: Item {
            id: slot
            required property string message
            required property string icon
            required property color statusColor
            width: ListView.view.width
            height: toastCard.height
            // Between the header's 44-wide buttons (20 from either edge, 720
            // wide at most) when the message takes two lines there at most,
            // so the back button stays in sight; a longer one takes the
            // window's width and stays in the header's row, over its buttons
            // for its short time rather than over the page.
            readonly property real between: Math.max(0, host.width - 2 * 72)
            Text {
                id: probe
                visible: false
                width: Math.min(480, slot.between) - 12 - 16 - 30 - 10
                text: slot.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyStrong
            }
            QelToastCard {
                id: toastCard
                objectName: "toastCard"
                anchors.horizontalCenter: parent.horizontalCenter
                availableWidth: probe.lineCount <= 2 ? slot.between : slot.width
                message: slot.message
                icon: slot.icon
                statusColor: slot.statusColor
            }
        }

        add: Transition {
            enabled: !Theme.reduceMotion
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 300; easing.type: Easing.OutCubic }
        }
        remove: Transition {
            enabled: !Theme.reduceMotion
            NumberAnimation { property: "opacity"; to: 0; duration: 300; easing.type: Easing.InCubic }
        }
        displaced: Transition {
            enabled: !Theme.reduceMotion
            NumberAnimation { property: "y"; duration: 300; easing.type: Easing.OutCubic }
        }
    }

    QelLoadingCard {
        id: loadingCard
        objectName: "loadingCard"
        anchors.centerIn: parent
        opacity: Toast.loadingShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !Theme.reduceMotion
            NumberAnimation { duration: 300 }
        }
        // The message stays while the card fades out.
        Connections {
            target: Toast
            function onLoadingChanged() {
                if (Toast.loadingShown)
                    loadingCard.message = Toast.loadingMessage
            }
        }
        Component.onCompleted: if (Toast.loadingShown) message = Toast.loadingMessage
    }

    QelToastCard {
        id: floatingCard
        objectName: "floatingToast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        availableWidth: host.width - 32
        icon: "info"
        statusColor: Theme.indigo
        opacity: Toast.floatingMessage !== "" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !Theme.reduceMotion
            NumberAnimation { duration: 300 }
        }
        Connections {
            target: Toast
            function onFloatingChanged() {
                if (Toast.floatingMessage !== "")
                    floatingCard.message = Toast.floatingMessage
            }
        }
    }
}
