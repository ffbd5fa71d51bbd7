import QtQuick
import Qel.Ui

// The action's place while it runs.
RewardButtonShell {
    Accessible.role: Accessible.Button
    Accessible.name: Texts.t.text("common.loading")
    QelSpinner { size: 18 }
}
