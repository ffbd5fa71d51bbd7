import QtQuick
import Qel.Ui

// Lay it over the whole window, above everything: when the palette turns
// between light and dark it holds a still picture of the old look and fades
// it out over the new one in 200 ms, then lets the picture go. Nothing
// redraws but the fade. With motion reduced the new look simply appears.
WindowSnapshot {
    id: root
    objectName: "themeFade"

    visible: ready && opacity > 0
    opacity: 0

    Connections {
        target: Theme
        function onDarkAboutToChange() {
            if (Theme.reduceMotion || !root.capture())
                return
            fade.restart()
        }
    }

    SequentialAnimation {
        id: fade
        PropertyAction { target: root; property: "opacity"; value: 1 }
        NumberAnimation { target: root; property: "opacity"; to: 0; duration: 200; easing.type: Easing.InOutQuad }
        ScriptAction { script: root.release() }
    }
}
