import QtQuick
import QtQuick.Controls

// The one window. The start-up shows the progress splash in it first, then
// swaps in the application tree under a fading curtain.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    visible: false
    color: "#0F172A"

    Loader {
        id: stage
        objectName: "stage"
        anchors.fill: parent
        sourceComponent: shell.stage === "application" ? applicationTree : splashTree
    }

    Component {
        id: splashTree
        SplashScreenWithProgress {}
    }

    Component {
        id: applicationTree
        SplashCurtain {
            durationMs: 450
            AppEntry { anchors.fill: parent }
        }
    }
}
