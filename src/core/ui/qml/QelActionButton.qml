import QtQuick
import Qel.Ui

// What every action button of the kit shares: a label, an optional icon, and
// the one way a button shows its state (Kit.buttonLook). While loading it
// keeps full strength, shows a spinner and the loading label, and ignores
// presses; without an action (enabled: false), or while another request of
// its form runs (busy), it dims to half, drops its shadow and ignores
// presses. Callers set enabled, busy and loading; never the label swap.
QelPressable {
    id: root

    property string label
    property string icon
    property bool loading: false
    property string loadingLabel
    readonly property string shownText: loading && loadingLabel !== "" ? loadingLabel : label
    readonly property int look: Kit.buttonLook(enabled, busy, loading)
    readonly property bool ready: look === Kit.LookReady

    busy: loading
    accessibleName: shownText
    Accessible.description: loading ? Texts.t.text("common.loading") : ""
    opacity: Kit.buttonOpacity(look)
    Behavior on opacity {
        enabled: !Theme.reduceMotion
        NumberAnimation { duration: 160 }
    }
}
