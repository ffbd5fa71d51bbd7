import QtQuick
import Qel.Ui

// The emblem of a membership tier, size by size: a shield (tier 1), a
// three-point crown (tier 2) or a five-point crown (tier 3 and any other
// number) in the tier's gradient, or white with onHero (on a coloured
// surface).
Item {
    id: root
    property int tier: 1
    property real size: 24
    property bool onHero: false
    property string accessibleName

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: accessibleName
    Accessible.ignored: accessibleName === ""

    TierBadge {
        anchors.fill: parent
        tier: root.tier
        onHero: root.onHero
    }
}
