import QtQuick
import Qel.Ui
import Qel.Servers

// The groups as segments above the lines (one pane): each in its tier's
// gradient when chosen, with its badge and its number of lines.
QelSegmented {
    id: root
    property ServersViewModel model

    objectName: "groupSegments"
    visible: model !== null && model.groupCount >= 2
    selected: model ? model.shownIndex : undefined
    onChosen: (value) => root.model.showGroup(value)

    segments: {
        const out = []
        const groups = root.model ? root.model.groups : []
        for (let i = 0; i < groups.length; ++i) {
            const tier = groups[i].tier
            out.push({
                value: i,
                label: groups[i].label,
                badge: groups[i].count,
                gradient: Kit.tierGradient(tier),
                foreground: tier === 2 ? Theme.white : Theme.lightTone.textPrimary,
                leading: tier === 1 ? badge1 : tier === 2 ? badge2 : badge3
            })
        }
        return out
    }

    Component {
        id: badge1
        QelTierBadge { property bool selected: false; tier: 1; size: 18; onHero: selected }
    }
    Component {
        id: badge2
        QelTierBadge { property bool selected: false; tier: 2; size: 18; onHero: selected }
    }
    Component {
        id: badge3
        QelTierBadge { property bool selected: false; tier: 3; size: 18; onHero: selected }
    }
}
