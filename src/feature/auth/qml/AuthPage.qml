import QtQuick
import QtQuick.Controls
import Qel.Ui
import Qel.Auth

// The sign-in screen: the welcome view, then the login, registration and
// recovery forms, one at a time, cross-fading on each change. Every view
// starts fresh. The screen never leaves by itself: a stored sign-in makes
// the router replace it.
Rectangle {
    id: page
    objectName: "authPage"

    color: Theme.background

    AuthPageViewModel {
        id: model
    }

    // Views by name, each made anew when shown.
    readonly property var views: ({
        "welcome": welcomeView,
        "login": formView,
        "register": formView,
        "forgotPassword": formView
    })

    StackView {
        id: stack
        objectName: "authViews"
        anchors.fill: parent

        replaceEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.reduceMotion ? 0 : 260 }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.reduceMotion ? 0 : 260 }
        }
    }

    // The name goes in as a value, not a binding: the view leaving keeps
    // showing what it was while it fades.
    Component.onCompleted: stack.push(views[model.viewName], { viewName: model.viewName }, StackView.Immediate)
    Connections {
        target: model
        function onViewChanged() {
            stack.replace(page.views[model.viewName], { viewName: model.viewName })
        }
    }

    Component {
        id: welcomeView
        WelcomeView {
            property string viewName
            pageModel: model
        }
    }
    Component {
        id: formView
        AuthFormView {
            pageModel: model
        }
    }
}
