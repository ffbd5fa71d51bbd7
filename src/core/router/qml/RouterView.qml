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

    readonly property int slideMs: Theme.reduceMotion ? 0 : 280

    pushEnter: Transition {
        XAnimator { from: view.width; to: 0; duration: view.slideMs; easing.type: Easing.OutCubic }
    }
    pushExit: Transition {
        XAnimator { from: 0; to: -view.width * 0.3; duration: view.slideMs; easing.type: Easing.OutCubic }
    }
    popEnter: Transition {
        XAnimator { from: -view.width * 0.3; to: 0; duration: view.slideMs; easing.type: Easing.OutCubic }
    }
    popExit: Transition {
        XAnimator { from: 0; to: view.width; duration: view.slideMs; easing.type: Easing.OutCubic }
    }
    replaceEnter: Transition {
        OpacityAnimator { from: 0; to: 1; duration: Theme.reduceMotion ? 0 : 180 }
    }
    replaceExit: Transition {
        OpacityAnimator { from: 1; to: 0; duration: Theme.reduceMotion ? 0 : 180 }
    }
}
