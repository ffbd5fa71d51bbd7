import QtQuick
import QtQuick.Controls
import Qel.Ui
import Qel.Router

// Shows the router's stack: the top page in front, pages below it kept as
// they were. Pages slide in from the side when pushed and back out when
// popped; a replaced stack cross-fades.
StackView {
    id: view

    Component {
        id: host
        RoutePage {}
    }

    function hosted(entry) {
        return { routeEntry: entry }
    }

    Component.onCompleted: {
        if (Navigation.current)
            view.push(host, hosted(Navigation.current), StackView.Immediate)
    }

    Connections {
        target: Navigation
        function onEntryPushed(entry) { view.push(host, view.hosted(entry)) }
        function onEntryPopped(top) { view.pop() }
        function onEntryReplaced(entry) { view.replace(host, view.hosted(entry)) }
        function onStackReset(entry) { view.replace(null, host, view.hosted(entry)) }
    }

    // With motion reduced pages change at once.
    readonly property bool moving: !Theme.reduceMotion
    pushEnter: moving ? slideInFromRight : null
    pushExit: moving ? slideOutToLeft : null
    popEnter: moving ? slideInFromLeft : null
    popExit: moving ? slideOutToRight : null
    replaceEnter: moving ? fadeIn : null
    replaceExit: moving ? fadeOut : null

    Transition {
        id: slideInFromRight
        XAnimator { from: view.width; to: 0; duration: 280; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideOutToLeft
        XAnimator { from: 0; to: -view.width * 0.3; duration: 280; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideInFromLeft
        XAnimator { from: -view.width * 0.3; to: 0; duration: 280; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideOutToRight
        XAnimator { from: 0; to: view.width; duration: 280; easing.type: Easing.OutCubic }
    }
    Transition {
        id: fadeIn
        OpacityAnimator { from: 0; to: 1; duration: 180 }
    }
    Transition {
        id: fadeOut
        OpacityAnimator { from: 1; to: 0; duration: 180 }
    }
}
