import QtQuick
import Qel.Ui

// A segmented choice on a soft pill track; every segment takes an equal
// share of the width. It never changes its own selection: a press on
// another segment says chosen(value) and the caller sets selected.
//   QelSegmented {
//       segments: [ { value: "smart", label: "Smart" },
//                   { value: "global", label: "Global", badge: 2,
//                     gradient: Kit.tierGradient(3), foreground: Theme.black } ]
//       selected: vm.mode
//       onChosen: (value) => vm.setMode(value)
//   }
// A segment may carry leading: a Component whose item gets a `selected`
// property when it has one.
Item {
    id: root

    property var segments: []
    property var selected

    signal chosen(var value)

    implicitWidth: Math.max(120, segmentRow.implicitWidth + 10)
    implicitHeight: capsuleHeight + 10
    readonly property real capsuleHeight: {
        let h = 0
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (item)
                h = Math.max(h, item.implicitHeight)
        }
        return h
    }

    // The soft fill laid on the surface, so the track stays opaque: on the
    // page's violet band a see-through track would let the band wash out
    // the selected capsule and its label.
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.tint(Theme.surface, Theme.fill)
        border.width: 1
        border.color: Theme.border
    }

    Row {
        id: segmentRow
        x: 5
        y: 5
        width: root.width - 10
        height: root.height - 10

        Repeater {
            id: repeater
            model: root.segments

            QelPressable {
                id: segment
                required property var modelData
                required property int index
                readonly property bool isSelected: root.selected !== undefined && modelData.value === root.selected
                readonly property color foreground: modelData.foreground !== undefined ? modelData.foreground : Theme.white
                readonly property bool whiteForeground: Qt.colorEqual(foreground, Theme.white)

                objectName: "segment_" + index
                width: segmentRow.width / Math.max(1, repeater.count)
                height: segmentRow.height
                implicitHeight: content.implicitHeight + 20
                radius: height / 2
                enabled: !isSelected
                showInk: false
                accessibleName: modelData.label
                Accessible.selectable: true
                Accessible.selected: isSelected
                onClicked: if (!isSelected) root.chosen(modelData.value)

                Item {
                    id: capsule
                    objectName: "segmentCapsule"
                    anchors.fill: parent
                    scale: segment.pressed ? 0.96 : 1
                    Behavior on scale {
                        enabled: !Theme.reduceMotion
                        NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
                    }

                    GradientRect {
                        anchors.fill: parent
                        radius: height / 2
                        gradient: segment.modelData.gradient !== undefined ? segment.modelData.gradient : Theme.accentGradient
                        opacity: segment.isSelected ? 1 : 0
                        visible: opacity > 0
                        Behavior on opacity {
                            enabled: !Theme.reduceMotion
                            NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
                        }
                    }

                    Row {
                        id: content
                        anchors.centerIn: parent
                        spacing: 6

                        Loader {
                            id: leading
                            anchors.verticalCenter: parent.verticalCenter
                            active: segment.modelData.leading !== undefined
                            visible: active
                            sourceComponent: active ? segment.modelData.leading : null
                            onLoaded: if (item.hasOwnProperty("selected"))
                                          item.selected = Qt.binding(() => segment.isSelected)
                        }
                        Text {
                            id: label
                            objectName: "segmentLabel"
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            // As wide as its one-line text, wrapping once that no longer fits.
                            width: Math.min(Math.ceil(labelMetrics.advanceWidth) + 1,
                                            Math.max(0, capsule.width - 16 - (leading.visible ? leading.width + 6 : 0)
                                                        - (badge.visible ? badge.width + 6 : 0)))
                            text: segment.modelData.label
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            lineHeightMode: Text.FixedHeight
                            lineHeight: 16.8
                            font: Kit.textStyle(Theme.bodyStrong, 14, 800)
                            color: segment.isSelected ? segment.foreground : Theme.textSecondary
                            Accessible.ignored: true

                            TextMetrics {
                                id: labelMetrics
                                text: label.text
                                font: label.font
                            }
                        }
                        // Made only for a segment that has a count: an
                        // empty one would still load the count's font.
                        Loader {
                            id: badge
                            anchors.verticalCenter: parent.verticalCenter
                            active: segment.modelData.badge !== undefined && segment.modelData.badge !== null
                            visible: active
                            sourceComponent: Rectangle {
                                width: badgeText.implicitWidth + 12
                                height: badgeText.implicitHeight + 2
                                radius: height / 2
                                color: !segment.isSelected ? Theme.fill
                                       : segment.whiteForeground ? Theme.alpha(Theme.black, 0.18) : Theme.alpha(Theme.white, 0.18)
                                Text {
                                    id: badgeText
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: String(segment.modelData.badge)
                                    font: Kit.textStyle(Theme.caption, 11, 800)
                                    color: segment.isSelected ? segment.foreground : Theme.textMuted
                                }
                            }
                        }
                    }
                }

                QelToolTip {
                    text: segment.modelData.label
                    shown: segment.hovered && label.truncated
                }
            }
        }
    }
}
