import QtQuick
import QtQuick.Templates as T
import Qel.Ui

// The modal card of the client: an icon tile, the title, an optional
// message and body, and up to two buttons. The primary button closes it
// with true, the secondary with false; Escape or a press outside (while
// dismissible) closes it with null. finished(result) follows every close.
//   QelDialog {
//       id: confirm
//       title: "Sign out?"; icon: "log-out"
//       primaryLabel: "Sign out"; secondaryLabel: "Cancel"
//       onFinished: (result) => { if (result === true) vm.signOut() }
//   }
//   confirm.open()
// A dialog that draws its own head (showHeader: false) keeps the frame, the
// dimmed barrier, the motion and the close rules, and may tint its frame.
// Its buttons go in `actions`: they stay pinned below the body, which
// scrolls on its own when the window is too short for all of it.
T.Popup {
    id: dialog

    property string title
    property string icon: "info"
    property var iconGradient: Theme.accentGradient
    property string message
    property string primaryLabel
    property string secondaryLabel
    property bool dismissible: true
    // The icon tile and the title above the body.
    property bool showHeader: true
    property int maxWidth: 400
    // Kept clear at the window's left and right.
    property int edgeMargin: 28
    property real dimOpacity: 0.54
    property color frameColor: Theme.border
    property real frameWidth: 1
    property var frameShadow: ({ color: Theme.isDark ? Theme.alpha(Theme.black, 0.40) : Theme.alpha(Theme.indigo, 0.18),
                                 offsetX: 0, offsetY: 18, blur: 40 })
    property var result: null
    default property alias body: bodySlot.data
    // Buttons of a dialog that draws its own, kept below the scrolling body.
    property alias actions: actionSlot.data

    signal finished(var result)

    // Closes the dialog with a result (what the buttons do).
    function finish(value) {
        result = value
        close()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    closePolicy: dismissible ? (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside) : T.Popup.NoAutoClose
    padding: 0
    leftMargin: edgeMargin
    rightMargin: edgeMargin
    topMargin: 24
    bottomMargin: 24
    width: parent ? Math.min(maxWidth, parent.width - 2 * edgeMargin) : maxWidth
    // Space above buttons given in `actions`.
    property real actionsGap: 20
    readonly property real naturalHeight: column.implicitHeight + column.y + (footer.shown ? footer.implicitHeight : 20)
    height: parent ? Math.min(naturalHeight, parent.height - 48) : naturalHeight

    onAboutToShow: result = null
    onClosed: finished(result)

    // The page behind, blurred from one still picture taken as the dialog
    // opens (a live blur would redraw the page on every frame), under the dim.
    T.Overlay.modal: Item {
        WindowSnapshot {
            id: backdrop
            objectName: "dialogBackdrop"
            anchors.fill: parent
            blurRadius: 24
        }
        Rectangle {
            anchors.fill: parent
            color: Theme.alpha(Theme.black, dialog.dimOpacity)
        }
        Connections {
            target: dialog
            function onAboutToShow() { backdrop.capture(dialog.parent) }
            function onClosed() { backdrop.release() }
        }
    }

    // With motion reduced the dialog simply appears and goes.
    enter: Theme.reduceMotion ? null : enterTransition
    exit: Theme.reduceMotion ? null : exitTransition

    Transition {
        id: enterTransition
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    Transition {
        id: exitTransition
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 140; easing.type: Easing.InCubic }
    }

    background: Item {
        DropShadowBox {
            target: card
            radius: 24
            shadow: dialog.frameShadow
        }
        Rectangle {
            id: card
            anchors.fill: parent
            radius: 24
            color: Theme.surface
            border.width: dialog.frameWidth
            border.color: dialog.frameColor
        }
    }

    contentItem: Item {
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title

        Flickable {
            id: scroller
            objectName: "dialogScroller"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: footer.top
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + column.y + (footer.shown ? 0 : 20)
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            Column {
                id: column
                x: 24
                y: dialog.showHeader ? 28 : 24
                width: scroller.width - 48

                Item {
                    width: parent.width
                    height: 68
                    visible: dialog.showHeader
                    DropShadowBox {
                        target: tile
                        radius: 18
                        shadow: ({ color: Theme.alpha(dialog.iconGradient.lastColor, 0.35), offsetX: 0, offsetY: 10, blur: 24 })
                    }
                    GradientRect {
                        id: tile
                        width: 68
                        height: 68
                        anchors.horizontalCenter: parent.horizontalCenter
                        radius: 18
                        gradient: dialog.iconGradient
                        AppIcon {
                            anchors.centerIn: parent
                            name: dialog.icon
                            size: 34
                            color: Theme.white
                        }
                    }
                }

                Item { width: 1; height: 20; visible: dialog.showHeader }
                Text {
                    objectName: "dialogTitle"
                    textFormat: Text.PlainText
                    visible: dialog.showHeader
                    width: parent.width
                    text: dialog.title
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: Kit.textStyle(Theme.title, 20, 800)
                    color: Theme.textPrimary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                Item { width: 1; height: 8; visible: dialog.message !== "" }
                Text {
                    objectName: "dialogMessage"
                    textFormat: Text.PlainText
                    width: parent.width
                    visible: dialog.message !== ""
                    text: dialog.message
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 21
                    font: Kit.textStyle(Theme.body, 14, 400)
                    color: Theme.textMuted
                }

                Item { width: 1; height: 16; visible: dialog.showHeader && bodySlot.visible }
                Item {
                    id: bodySlot
                    width: parent.width
                    height: childrenRect.height
                    // Shown while any child takes room (a Repeater alone takes
                    // none); reading the children's own visibility would keep a
                    // hidden slot hidden, since a child of a hidden item reads hidden.
                    visible: {
                        for (let i = 0; i < children.length; ++i)
                            if (children[i].height > 0)
                                return true
                        return false
                    }
                }

            }
        }

        // A hairline says the body goes on above the pinned buttons.
        Rectangle {
            objectName: "dialogScrollCue"
            anchors.bottom: footer.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: 1
            color: Theme.border
            visible: scroller.interactive && !scroller.atYEnd
        }

        Column {
            id: footer
            objectName: "dialogActions"
            // (Not the slot's own visibility: that follows this column's.)
            readonly property bool shown: dialog.primaryLabel !== "" || dialog.secondaryLabel !== "" || actionSlot.children.length > 0
            anchors.bottom: parent.bottom
            x: 24
            width: parent.width - 48
            visible: shown
            height: shown ? implicitHeight : 0
            bottomPadding: 20
            topPadding: dialog.primaryLabel === "" && dialog.secondaryLabel === "" ? dialog.actionsGap : 0

            Item { width: 1; height: 24; visible: dialog.primaryLabel !== "" }
            QelAuthPrimaryButton {
                objectName: "dialogPrimary"
                width: parent.width
                visible: dialog.primaryLabel !== ""
                label: dialog.primaryLabel
                onClicked: dialog.finish(true)
            }

            Item { width: 1; height: dialog.primaryLabel !== "" ? 10 : 24; visible: dialog.secondaryLabel !== "" }
            QelAuthSecondaryButton {
                objectName: "dialogSecondary"
                width: parent.width
                visible: dialog.secondaryLabel !== ""
                label: dialog.secondaryLabel
                onClicked: dialog.finish(false)
            }

            Item {
                id: actionSlot
                width: parent.width
                height: childrenRect.height
            }
        }
    }
}
