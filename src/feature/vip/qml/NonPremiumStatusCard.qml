import QtQuick
import Qel.Ui

// The card a non-member sees: the top tier's badge, "Unlock Premium
// Features", the mark and the description, over a faint chevron watermark
// and inside a dashed outline.
Item {
    id: root

    implicitHeight: column.height + 40

    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 24
        color: Theme.surface
        clip: true

        // The watermark: three downward chevrons at the right.
        Canvas {
            id: ghost
            anchors.fill: parent
            readonly property color tint: Theme.alpha(Theme.textMuted, 0.10)
            onTintChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const s = Math.min(height * 0.7, 120)
                const x = width * 0.84
                let y = height * 0.34 - 0.3 * s
                ctx.strokeStyle = tint
                ctx.lineWidth = 0.11 * s
                ctx.lineCap = "round"
                ctx.lineJoin = "round"
                for (let i = 0; i < 3; ++i) {
                    ctx.beginPath()
                    ctx.moveTo(x - 0.38 * s, y)
                    ctx.lineTo(x, y + 0.26 * s)
                    ctx.lineTo(x + 0.38 * s, y)
                    ctx.stroke()
                    y += 0.26 * s
                }
            }
        }
    }

    // The dashed outline: dashes 5 long every 10 along the rounded edge.
    Canvas {
        id: outline
        anchors.fill: parent
        readonly property color tint: Theme.isDark ? Theme.alpha(Theme.white, 0.22) : Theme.alpha(Theme.indigo, 0.30)
        onTintChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const inset = 0.75
            const r = 24
            const w = width - 2 * inset
            const h = height - 2 * inset
            ctx.strokeStyle = tint
            ctx.lineWidth = 1.5
            ctx.setLineDash([5 / 1.5, 5 / 1.5])
            ctx.beginPath()
            ctx.roundedRect(inset, inset, w, h, r, r)
            ctx.stroke()
        }
    }

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 10

        Row {
            width: parent.width
            spacing: 12

            QelTierBadge {
                anchors.verticalCenter: parent.verticalCenter
                tier: 3
                size: 34
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width - 34 - mark.width - 24
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.t.text("vip.unlockPremium")
                font: Kit.textStyle(Theme.title, 18, 900)
                color: Theme.textPrimary
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                id: mark
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: "QEL"
                font: Kit.textStyle(Theme.caption, 12, 800, 3)
                color: Theme.textMuted
                Accessible.ignored: true
            }
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: Texts.t.text("vip.unlockPremiumDesc")
            font: Theme.body
            color: Theme.textMuted
            wrapMode: Text.Wrap
            lineHeight: 1.3
        }
    }
}
