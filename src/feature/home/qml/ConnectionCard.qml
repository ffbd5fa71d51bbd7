import QtQuick
import Qel.Ui
import Qel.Home

// The heart of the home page: the status pill, the launch orb, the caption
// with the running time, the headline, the line in use and the three
// figures. It shows what `model` says and hands taps to it.
Item {
    id: card
    required property HomeConnectionModel model
    // The orb's scene time (the gallery pictures a moment with it).
    property alias orbTime: orb.time
    // Where what changes while the page stands still draws: the orb's
    // moving parts and the figures that tick (see QelRocketOrb).
    property Item stage: null
    readonly property alias orbMoving: orb.moving

    // The model tells every change at once, once a second while connected;
    // what follows only the phase reads it here, so a tick that leaves the
    // phase as it was sets nothing in the page (a gradient stop set again,
    // even to its own colour, redraws the page's cached picture).
    readonly property bool orbit: model.phase === "orbit"

    implicitHeight: column.implicitHeight + 48

    // A soft glow at the top of the panel: green in orbit, indigo otherwise.
    Rectangle {
        id: panel
        anchors.fill: parent
        radius: 24
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }
    Rectangle {
        anchors.left: panel.left
        anchors.right: panel.right
        anchors.top: panel.top
        anchors.margins: 1
        height: 220
        radius: 23
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.alpha(card.orbit ? Theme.green : Theme.indigo, 0.14)
                Behavior on color {
                    enabled: !Theme.reduceMotion
                    ColorAnimation { duration: 400 }
                }
            }
            GradientStop { position: 1; color: Theme.alpha(Theme.indigo, 0) }
        }
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        anchors.topMargin: 22
        spacing: 14

        StatusPill {
            objectName: "statusPill"
            anchors.horizontalCenter: parent.horizontalCenter
            phase: card.model.phase
            text: card.model.pillText
        }

        QelRocketOrb {
            id: orb
            objectName: "connectButton"
            anchors.horizontalCenter: parent.horizontalCenter
            size: Math.min(236, column.width)
            phase: card.model.phase
            label: card.model.orbLabel
            stage: card.stage
            onTapped: card.model.launch()
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Text {
                objectName: "launchCaption"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: card.model.caption.toUpperCase()
                font: Kit.textStyle(Theme.label, 13, 700, 1)
                color: card.model.phase === "orbit" ? Theme.positiveText : Theme.accentText
            }
            QelTickingText {
                objectName: "launchClock"
                anchors.verticalCenter: parent.verticalCenter
                visible: card.model.phase === "orbit"
                text: card.model.clock
                stage: card.stage
                font: Kit.textStyle(Theme.label, 13, 700, 1)
                color: Theme.positiveText
            }
        }

        Text {
            objectName: "cardTitle"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: card.model.title
            font: Kit.textStyle(Theme.headline, 22, 800)
            color: Theme.textPrimary
        }

        RouteRow {
            objectName: "routeRow"
            width: parent.width
            isoCode: card.model.flagCode
            title: card.model.serverName
            latencyText: card.model.latencyText
            groupLabel: card.model.groupLabel
            tier: card.model.groupTier
            signalBars: card.model.signalBars
            signalColour: card.model.signalColour
            stage: card.stage
            onClicked: card.model.openServers()
        }

        Row {
            id: stats
            width: parent.width
            spacing: 8
            readonly property real cell: (width - 2 * spacing) / 3
            StatTile {
                objectName: "downloadTile"
                width: stats.cell
                icon: "arrow_downward"
                label: Texts.t.text("home.download")
                value: card.model.downloadValue
                unit: card.model.downloadUnit
                active: card.model.active
                stage: card.stage
            }
            StatTile {
                objectName: "uploadTile"
                width: stats.cell
                icon: "arrow_upward"
                label: Texts.t.text("home.upload")
                value: card.model.uploadValue
                unit: card.model.uploadUnit
                active: card.model.active
                stage: card.stage
            }
            StatTile {
                objectName: "timeTile"
                width: stats.cell
                icon: "clock"
                label: Texts.t.text("home.time")
                value: card.model.timeValue
                unit: ""
                active: card.model.active
                stage: card.stage
            }
        }
    }
}
