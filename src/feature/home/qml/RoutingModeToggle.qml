import QtQuick
import Qel.Ui
import Qel.Home

// The two routing modes side by side under their section title.
Column {
    id: toggle
    required property HomeConnectionModel model
    spacing: 12

    QelHomeSectionTitle {
        title: Texts.t.text("home.routeMode")
    }
    Row {
        id: cards
        width: toggle.width
        spacing: 10
        // One choice of two: each card is a button that says whether it is chosen.
        Accessible.role: Accessible.Grouping
        Accessible.name: Texts.t.text("home.routeMode")
        ModeCard {
            objectName: "smartModeCard"
            width: (cards.width - cards.spacing) / 2
            icon: "verified_user"
            title: Texts.t.text("settings.smart")
            hint: Texts.t.text("home.smartModeHint")
            selected: toggle.model.routeMode === "smart"
            onClicked: toggle.model.chooseRouteMode("smart")
        }
        ModeCard {
            objectName: "globalModeCard"
            width: (cards.width - cards.spacing) / 2
            icon: "globe"
            title: Texts.t.text("settings.global")
            hint: Texts.t.text("home.globalModeHint")
            selected: toggle.model.routeMode === "global"
            onClicked: toggle.model.chooseRouteMode("global")
        }
    }
}
