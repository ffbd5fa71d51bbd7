import QtQuick
import Qel.Ui

// A text whose digits change often (speeds, durations, delays): every digit
// takes the width of the widest one, so the text keeps its width while it
// ticks and nothing beside it moves. Given a `stage`, the glyphs draw there,
// kept over this item's place: on a page drawn into a cached picture, a
// tick then redraws these few glyphs, not the whole picture.
Item {
    id: ticking
    property string text
    property font font: Theme.body
    property color color: Theme.textPrimary
    property Item stage: null

    implicitWidth: glyphs.implicitWidth
    implicitHeight: glyphs.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    FontMetrics {
        id: metrics
        font: ticking.font
    }
    readonly property real digitWidth: {
        let widest = 0
        for (let d = 0; d < 10; ++d)
            widest = Math.max(widest, metrics.advanceWidth(String(d)))
        return Math.ceil(widest)
    }

    Follower {
        id: place
        parent: ticking.stage ? ticking.stage : ticking
        target: ticking
        visible: ticking.visible
        opacity: ticking.opacity

        Row {
            id: glyphs
            // The place is this item's box as the stage sees it: scaled
            // with the items above it, when they shrink to fit.
            transformOrigin: Item.TopLeft
            scale: ticking.width > 0 ? place.width / ticking.width : 1
            Repeater {
                model: ticking.text.length
                Text {
                    textFormat: Text.PlainText
                    required property int index
                    readonly property string glyph: ticking.text.charAt(index)
                    readonly property bool digit: glyph >= "0" && glyph <= "9"
                    width: digit ? ticking.digitWidth : implicitWidth
                    text: glyph
                    font: ticking.font
                    color: ticking.color
                    horizontalAlignment: Text.AlignHCenter
                    Accessible.ignored: true
                }
            }
        }
    }
}
