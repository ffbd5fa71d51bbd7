import QtQuick
import QtQuick.Controls
import Qel.Ui
import Qel.Splash
import Qel.App

// The one window. The start-up shows the progress splash in it first, then
// swaps in the application tree under a fading curtain. Toasts show above
// both.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    visible: false
    color: Theme.background
    // What stock controls (fields, scroll bars, menus) draw with.
    palette.window: Theme.controls.scaffold
    palette.windowText: Theme.controls.onBackground
    palette.base: Theme.controls.inputFill
    palette.text: Theme.controls.text
    palette.button: Theme.controls.surface
    palette.buttonText: Theme.controls.onSurface
    palette.highlight: Theme.controls.primary
    palette.highlightedText: Theme.controls.onPrimary
    palette.mid: Theme.controls.divider
    palette.placeholderText: Theme.textMuted

    ShellViewModel {
        id: shell
    }

    ToastHost {
        anchors.fill: parent

        Loader {
            id: stage
            objectName: "stage"
            anchors.fill: parent
            sourceComponent: shell.stage === "application" ? applicationTree : splashTree
        }
    }

    // Above the toasts too: the old look fades out over all of the new one.
    QelThemeFade {
        anchors.fill: parent
        z: 1000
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
