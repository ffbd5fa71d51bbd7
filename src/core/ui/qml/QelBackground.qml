import QtQuick
import QtQuick.Shapes
import Qel.Ui

// The standard page background: the palette's page gradient, the hero band
// (300 high, at the top), a pink and a white glow, the faint grid, and the
// content on top. Content inside it reads QelHeroPage.inside as true, and
// glass panels in it show these layers blurred behind them.
//   QelBackground { anchors.fill: parent; Flickable { ... } }
Item {
    id: root
    default property alias content: page.data
    clip: true

    // The page's look without its content, drawn straight into the window.
    // Not through a layer of its own: every page would make a new layer
    // texture, and a software renderer prepares all the programs that draw
    // into a new texture again, which made opening a page cost as much as
    // its whole first frame. Glass panels on the page show it blurred behind
    // them, pictured once and again only when the page changes size or the
    // palette turns.
    Item {
        id: layers
        objectName: "pageLayers"
        anchors.fill: parent

        GradientFill {
            anchors.fill: parent
            gradient: Theme.pageGradient
        }

        GradientFill {
            objectName: "heroBand"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 300
            gradient: Theme.hero
        }

        Glow {
            x: -130
            y: 40
            size: 300
            color: Theme.pink
            alpha: Theme.isDark ? 0.16 : 0.18
        }

        Glow {
            x: root.width - size + 160
            y: -120
            size: 420
            color: Theme.white
            alpha: Theme.isDark ? 0.04 : 0.10
            // An even wash of light up to its rim, where the pink one fades.
            fades: false
        }

        GridLines {
            anchors.fill: parent
            color: Theme.alpha(Theme.white, 0.025)
            spacing: 54
        }
    }

    BackdropPicture {
        id: backdrop
        source: layers
        blurRadius: 54
    }
    Connections {
        target: Theme
        function onChanged() { backdrop.renew() }
    }

    Item {
        id: page
        anchors.fill: parent
        QelHeroPage.inside: true
    }

    // A circle filled from its colour in the middle to nothing at the rim,
    // or evenly when it does not fade.
    component Glow: Shape {
        id: glow
        property real size
        property color color
        property real alpha
        property bool fades: true
        width: size
        height: size
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: glow.size / 2
                centerY: glow.size / 2
                centerRadius: glow.size / 2
                focalX: centerX
                focalY: centerY
                GradientStop { position: 0; color: Theme.alpha(glow.color, glow.alpha) }
                GradientStop { position: 1; color: Theme.alpha(glow.color, glow.fades ? 0 : glow.alpha) }
            }
            PathAngleArc {
                centerX: glow.size / 2
                centerY: glow.size / 2
                radiusX: glow.size / 2
                radiusY: glow.size / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
}
