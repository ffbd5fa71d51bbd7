import QtQuick
import QtQuick.Templates as T
import Qel.Ui

// The one way celebratory and upsell dialogs open: over a 60 % black
// barrier, fading in while growing from 0.82 with a slight overshoot. A
// press on the barrier or Escape closes it with null; its content closes it
// with a value through finish(value). finished(result) follows every close.
//   QelFestiveDialog { id: offer; QelFestiveCard { ... onAccept: offer.finish(true) } }
T.Popup {
    id: dialog

    property var result: null
    // What assistive technology calls the dialog.
    property string accessibleName
    default property alias content: holder.data

    signal finished(var result)

    function finish(value) {
        result = value
        close()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 0
    // The card fills the dialog; the dialog is as tall as the card's
    // content up to the window less 24 above and below.
    readonly property real contentImplicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0
    width: parent ? Math.min(360, parent.width - 64) : 360
    height: parent ? Math.min(contentImplicitHeight, parent.height - 48) : contentImplicitHeight

    onAboutToShow: result = null
    onClosed: finished(result)

    T.Overlay.modal: Rectangle {
        color: Theme.alpha(Theme.black, 0.6)
        Accessible.name: Texts.t.text("common.close")
    }

    // With motion reduced the dialog simply appears and goes.
    enter: Theme.reduceMotion ? null : enterTransition
    exit: Theme.reduceMotion ? null : exitTransition

    Transition {
        id: enterTransition
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 320; easing.type: Easing.OutQuad }
        NumberAnimation { property: "scale"; from: 0.82; to: 1; duration: 320; easing.type: Easing.OutBack }
    }
    Transition {
        id: exitTransition
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.OutQuad }
        NumberAnimation { property: "scale"; from: 1; to: 0.9; duration: 200; easing.type: Easing.OutQuad }
    }

    background: Item {}
    contentItem: Item {
        id: holder
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.accessibleName
    }
}
