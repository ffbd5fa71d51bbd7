import QtQuick
import QtQuick.Templates as T
import Qel.Ui

// A sheet rising from the bottom with a title, an optional note and a list
// of choices (at most 80 % of the window high, scrolling beyond). Choosing
// closes it and then says chosen(value), also for the current value; a tap
// outside or Escape closes it without a choice. It is a popup of the
// window's overlay, so Escape closes it alone and the page under it stays.
//   sheet.show({ title, note, options: [{value, title, description}], current })
T.Popup {
    id: root
    property string title
    property string note
    property var options: []
    property var current

    signal chosen(var value)

    function show(args) {
        title = args.title || ""
        note = args.note || ""
        options = args.options || []
        current = args.current
        open()
    }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 0
    width: parent ? Math.min(parent.width, 720) : 0
    height: parent ? Math.min(content.implicitHeight + 36, parent.height * 0.8) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0

    T.Overlay.modal: Rectangle {
        objectName: "sheetBarrier"
        color: Theme.alpha(Theme.black, 0.45)
    }

    // Rises from the window's bottom edge and sinks back.
    enter: Theme.reduceMotion ? null : rise
    exit: Theme.reduceMotion ? null : sink
    Transition {
        id: rise
        NumberAnimation {
            property: "y"
            from: root.parent ? root.parent.height : 0
            to: root.parent ? root.parent.height - root.height : 0
            duration: 240
            easing.type: Easing.OutCubic
        }
    }
    Transition {
        id: sink
        NumberAnimation {
            property: "y"
            to: root.parent ? root.parent.height : 0
            duration: 240
            easing.type: Easing.OutCubic
        }
    }

    background: null
    contentItem: Item {
        id: panel
        objectName: "choiceSheet"
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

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
