import QtQuick
import Qel.Ui

// An optional leading icon (or a spinner while busy), a gap and a one-line
// label cut with an ellipsis: the content of the kit's buttons. Give it a
// width of at most its implicit width; the label gets what is left.
Item {
    id: root

    property string icon
    property real iconSize: 18
    property color iconColor: Theme.white
    property bool busy: false
    property real spinnerSize: 18
    property color spinnerColor: Theme.white
    property real gap: 8
    property string text
    property font font: Theme.bodyStrong
    property color color: Theme.white
    // Above 0: a label too long for the width shrinks down to this size
    // before it is cut.
    property int minimumPixelSize: 0

    readonly property bool hasLead: busy || icon !== ""
    readonly property real leadWidth: busy ? spinnerSize : icon !== "" ? iconSize : 0
    readonly property real leadSpace: hasLead ? leadWidth + gap : 0

    implicitWidth: leadSpace + label.implicitWidth
    implicitHeight: Math.max(leadWidth, label.implicitHeight)

    QelSpinner {
        visible: root.busy
        anchors.verticalCenter: parent.verticalCenter
        size: root.spinnerSize
        strokeWidth: root.spinnerSize < 18 ? 2 : 2.2
        color: root.spinnerColor
    }
    AppIcon {
        visible: !root.busy && root.icon !== ""
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: root.iconSize
        color: root.iconColor
    }
    Text {
        id: label
        textFormat: Text.PlainText
        x: root.leadSpace
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - root.leadSpace)
        text: root.text
        elide: Text.ElideRight
        maximumLineCount: 1
        fontSizeMode: root.minimumPixelSize > 0 ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: Math.max(1, root.minimumPixelSize)
        font: root.font
        color: root.color
    }
}
