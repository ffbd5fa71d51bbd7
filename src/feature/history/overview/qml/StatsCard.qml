import QtQuick
import Qel.Ui

// The period's totals: four equal items, each a gradient icon badge over
// its label and its value (which shrinks to fit on one line), on a panel
// drawn like the record cards below it.
Item {
    id: root
    property var summary: ({})
    property var gradients: []
    // The dark look's glass, shared by the page's panels (see PanelFace).
    property Gradient glass: null
    readonly property real padding: 14
    // The columns are centred in their quarters: a narrow side padding
    // leaves each label the most room.
    readonly property real sidePadding: 8

    objectName: "statsCard"
    implicitHeight: row.height + 2 * padding
    Accessible.role: Accessible.Pane

    PanelFace {
        anchors.fill: parent
        glass: root.glass
    }

    Row {
        id: row
        x: root.sidePadding
        y: root.padding
        width: parent.width - 2 * root.sidePadding
        readonly property real labelWidth: width / 4
        // The four labels share one size: the caption's, or smaller (down
        // to 10 px) until the longest word of any of them fits its column,
        // so that no label stands out smaller than its neighbours. Labels
        // of several words may take a second line.
        readonly property int labelPixelSize: {
            const full = Theme.caption.pixelSize
            // Before the row has its width nothing is measured: a size taken
            // then would change the card's height once the list has laid out.
            if (labelWidth <= 0)
                return full
            let size = full
            for (const key of ["history.uploaded", "history.downloaded", "history.totalTime", "history.sessions"]) {
                for (const word of Texts.t.text(key).split(/\s+/)) {
                    const wide = captionMetrics.advanceWidth(word)
                    if (wide > labelWidth)
                        size = Math.min(size, Math.floor(full * labelWidth / wide))
                }
            }
            return Math.max(10, size)
        }
        // Every label takes the height of the tallest, so that a label on
        // two lines in some language keeps the four figures level.
        readonly property real labelHeight: {
            let h = 0
            for (let i = 0; i < children.length; ++i)
                if (children[i].labelHeight !== undefined)
                    h = Math.max(h, children[i].labelHeight)
            return h
        }

        FontMetrics {
            id: captionMetrics
            font: Theme.caption
        }

        Repeater {
            model: [
                { icon: "trending-up", label: "history.uploaded", value: root.summary.uploaded, name: "statUploaded" },
                { icon: "trending-down", label: "history.downloaded", value: root.summary.downloaded, name: "statDownloaded" },
                { icon: "clock", label: "history.totalTime", value: root.summary.totalTime, name: "statTotalTime" },
                { icon: "calendar", label: "history.sessions", value: root.summary.sessions, name: "statSessions" }
            ]

            Column {
                required property var modelData
                required property int index
                readonly property real labelHeight: label.implicitHeight
                width: row.width / 4
                spacing: 6

                GradientRect {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 34
                    height: 34
                    radius: 11
                    gradient: root.gradients[index] || Theme.accentGradient

                    AppIcon {
                        anchors.centerIn: parent
                        name: modelData.icon
                        size: 18
                        color: Theme.white
                    }
                }

                Text {
                    id: label
                    textFormat: Text.PlainText
                    width: row.labelWidth
                    height: row.labelHeight
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: Texts.t.text(modelData.label)
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    font: Kit.textStyle(Theme.caption, row.labelPixelSize, Theme.caption.weight)
                    // The card is glass over the page's band: the dark
                    // palette's muted grey sinks into the violet there.
                    color: Theme.isDark ? Theme.textSecondary : Theme.textMuted
                }

                Text {
                    objectName: modelData.name
                    textFormat: Text.PlainText
                    width: parent.width - 4
                    height: 20
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: modelData.value || ""
                    font: Kit.textStyle(Theme.bodyStrong, 15, 800)
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    color: Theme.textPrimary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Texts.t.text(modelData.label) + " " + text
                }
            }
        }
    }
}
