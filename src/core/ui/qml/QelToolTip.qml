import QtQuick
import QtQuick.Templates as T
import Qel.Ui

// A short hint above its parent, shown while the pointer rests on it.
//   QelToolTip { text: "Back"; shown: button.hovered }
T.ToolTip {
    id: tip
    property bool shown: false

    visible: shown && text !== ""
    delay: 600
    timeout: -1
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 6
    padding: 6
    leftPadding: 10
    rightPadding: 10
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        textFormat: Text.PlainText
        text: tip.text
        font: Kit.textStyle(Theme.label, 12, 600)
        color: Theme.isDark ? Theme.darkTone.background : Theme.white
    }
    background: Rectangle {
        radius: 8
        color: Theme.isDark ? Theme.alpha(Theme.darkTone.textPrimary, 0.94) : Theme.alpha(Theme.lightTone.textPrimary, 0.92)
    }
}
