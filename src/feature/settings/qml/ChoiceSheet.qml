import QtQuick
import Qel.Ui

// A sheet rising from the bottom with a title, an optional note and a list
// of choices (at most 80 % of the window high, scrolling beyond). Choosing
// closes it and then says chosen(value), also for the current value; a tap
// outside or Escape closes it without a choice.
//   sheet.show({ title, note, options: [{value, title, description}], current })
Item {
    id: root
    property string title
    property string note
    property var options: []
    property var current
    readonly property bool open: panel.shown

    signal chosen(var value)

    anchors.fill: parent
    visible: panel.shown || slide.running
    z: 100

    function show(args) {
        title = args.title || ""
        note = args.note || ""
        options = args.options || []
        current = args.current
        panel.shown = true
        panel.forceActiveFocus()
    }
    function close() {
        panel.shown = false
    }

    Rectangle {
        objectName: "sheetBarrier"
        anchors.fill: parent
        color: Theme.alpha(Theme.black, panel.shown ? 0.45 : 0)
        Behavior on color {
            enabled: !Theme.reduceMotion
            ColorAnimation { duration: 200 }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.close()
        }
    }

    Item {
        id: panel
        objectName: "choiceSheet"
        property bool shown: false

        width: Math.min(parent.width, 720)
        height: Math.min(content.implicitHeight + 36, parent.height * 0.8)
        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? parent.height - height : parent.height
        Behavior on y {
            enabled: !Theme.reduceMotion
            NumberAnimation { id: slide; duration: 240; easing.type: Easing.OutCubic }
        }
        // The sheet holds the focus while open, so it claims Escape before
        // any shortcut of the window (the page's own back on Escape) sees it:
        // Escape closes the sheet alone and the page under it stays.
        Keys.onShortcutOverride: (event) => { event.accepted = shown && event.key === Qt.Key_Escape }
        Keys.onEscapePressed: root.close()
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

        MouseArea {
            anchors.fill: parent
        }

        QelGlass {
            anchors.fill: parent
            anchors.bottomMargin: -24
            radius: 24
            color: Theme.surface
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: 40
            height: 4
            radius: 2
            color: Theme.inactive
        }

        Flickable {
            anchors.fill: parent
            anchors.topMargin: 20
            anchors.bottomMargin: 16
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: content
                x: 16
                width: parent.width - 32
                spacing: 6

                Text {
                    objectName: "sheetTitle"
                    textFormat: Text.PlainText
                    width: parent.width
                    leftPadding: 4
                    text: root.title
                    wrapMode: Text.Wrap
                    font: Theme.sectionTitle
                    color: Theme.textPrimary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "sheetNote"
                    textFormat: Text.PlainText
                    width: parent.width
                    leftPadding: 4
                    bottomPadding: 4
                    visible: root.note !== ""
                    text: root.note
                    wrapMode: Text.Wrap
                    font: Theme.label
                    color: Theme.textMuted
                }
                Item { width: 1; height: 4 }

                Repeater {
                    model: root.options

                    ChoiceOption {
                        required property var modelData
                        objectName: "choice_" + modelData.value
                        width: content.width
                        label: modelData.title
                        description: modelData.description || ""
                        selected: modelData.value === root.current
                        onClicked: {
                            root.close()
                            root.chosen(modelData.value)
                        }
                    }
                }
            }
        }
    }
}
