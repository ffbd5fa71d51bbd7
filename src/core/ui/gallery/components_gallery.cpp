// Gallery entries of the kit's components: buttons, small parts, the
// segmented control and pager, an inner page, dialogs, the sign-in kit,
// tier badges, member surfaces, the festive and reward dialogs and the
// agreement page's states.

#include "core/links/link_providers.h"
#include "core/ui/gallery/gallery.h"

#include <QMetaObject>
#include <QQuickWindow>
#include <QTest>

namespace {

using qel::gallery::Scene;

// The root is a QML object without a C++ type here, so its function is called by name through the
// meta-object. A name that does not match is only found at run time, and the scene then stays as
// it loaded.
void open(Scene& s) { QMetaObject::invokeMethod(s.root, "openDialog"); }

// Makes a new holder on each call and sets its state before handing it out, so the agreement
// overrides below deliver a holder that already carries the wanted state.
qel::AgreementHolder* agreementIn(qel::AsyncValue<std::optional<qel::AgreementDocument>> state)
{
    auto* holder = new qel::AgreementHolder();
    holder->setState(std::move(state));
    return holder;
}

void showFocus(Scene& s) { QMetaObject::invokeMethod(s.root, "showFocus"); }

// Holds the pointer down on the named item, to show its pressed look.
void press(Scene& s, const char* name)
{
    // findChild matches the objectName and not the QML id, and searches the whole tree below the
    // root. The scene must therefore set objectName on whatever is to be pressed.
    auto* item = s.root->findChild<QQuickItem*>(QString::fromLatin1(name));
    // An item outside a window has nothing to receive the event. A misspelt name also ends here,
    // and the scene just shows no pressed look.
    if (!item || !item->window())
        return;
    // The test event wants window coordinates, so the centre is mapped out of the item's own: an
    // unscaled 120 by 40 item at (10, 20) in the scene is pressed at (70, 40).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // No release follows; one would end the pressed look before it can be shown.
    QTest::mousePress(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// This constant and those below exist for the side effect of their initialiser: add() runs as the
// program starts and puts the entry on the list, in the order they stand in this file.
const bool buttons = qel::gallery::add({
    .name = "kit-buttons",
    .source = "qrc:/gallery/core/ui/KitButtons.qml",
    .ready =
        [](Scene& s) {
            showFocus(s);
            press(s, "pressedPrimary");
        },
});
const bool controls = qel::gallery::add({
    .name = "kit-controls",
    .source = "qrc:/gallery/core/ui/KitControls.qml",
    .ready = showFocus,
});
const bool segmented = qel::gallery::add({
    .name = "kit-segmented-pager",
    .source = "qrc:/gallery/core/ui/KitSegmented.qml",
    .ready = [](Scene& s) { press(s, "segment_1"); },
    // The third segment shows how a label too long for its share is cut.
    .overlong = {QStringLiteral("A label long enough to wrap")},
});
// A height other than 0 fixes the window at that height, whatever implicit height the root has.
const bool page = qel::gallery::add({.name = "kit-page-scaffold", .source = "qrc:/gallery/core/ui/KitPage.qml", .height = 740});

const bool dialog = qel::gallery::add({
    .name = "kit-dialog",
    .source = "qrc:/gallery/core/ui/KitDialog.qml",
    .height = 740,
    .ready = open,
});
// The same scene as the entry above. The variant is an initial property of the root, so it is in
// place before ready opens the dialog.
const bool dialogSecondary = qel::gallery::add({
    .name = "kit-dialog-secondary-only",
    .source = "qrc:/gallery/core/ui/KitDialog.qml",
    .properties = {{QStringLiteral("variant"), QStringLiteral("secondary")}},
    .height = 740,
    .ready = open,
});

const bool authKit = qel::gallery::add({
    .name = "auth-fields",
    .source = "qrc:/gallery/core/ui/AuthKit.qml",
    .ready = [](Scene& s) { QMetaObject::invokeMethod(s.root, "focusField"); },
});
const bool authFlow = qel::gallery::add({.name = "auth-flow", .source = "qrc:/gallery/core/ui/AuthFlow.qml"});

const bool tiers = qel::gallery::add({.name = "tier-badges", .source = "qrc:/gallery/core/ui/TierBadges.qml"});
const bool surfaces = qel::gallery::add({
    .name = "member-surfaces",
    .source = "qrc:/gallery/core/ui/MemberSurfaces.qml",
    .ready = [](Scene& s) { QMetaObject::invokeMethod(s.root, "showSheen"); },
});

const bool festive = qel::gallery::add({
    .name = "festive-dialog",
    .source = "qrc:/gallery/core/ui/FestiveDialogs.qml",
    .properties = {{QStringLiteral("variant"), QStringLiteral("festive")}},
    .height = 740,
    .ready = open,
});
// No variant is passed, so this entry shows the scene's own default. Changing that default in the
// QML changes this picture.
const bool reward = qel::gallery::add({
    .name = "reward-dialog",
    .source = "qrc:/gallery/core/ui/FestiveDialogs.qml",
    .height = 740,
    .ready = open,
});
const bool rewardOffer = qel::gallery::add({
    .name = "reward-dialog-offer",
    .source = "qrc:/gallery/core/ui/FestiveDialogs.qml",
    .properties = {{QStringLiteral("variant"), QStringLiteral("offer")}},
    .height = 740,
    .ready = open,
});
const bool rewardLong = qel::gallery::add({
    .name = "reward-dialog-long-amount",
    .source = "qrc:/gallery/core/ui/FestiveDialogs.qml",
    .properties = {{QStringLiteral("variant"), QStringLiteral("long")}},
    .height = 740,
    .ready = open,
});

const bool agreementLoading = qel::gallery::add({
    .name = "agreement-loading",
    .source = "qrc:/gallery/core/ui/AgreementStage.qml",
    .height = 740,
    .fixture =
        [](Scene& s) {
            // This belongs in fixture and not in ready: the override has to be in the container
            // before the page loads and reads the provider. The other agreement entries override
            // the same key.
            s.container.overrideWith(qel::agreementProvider(QStringLiteral("privacy-policy")), [](qel::Ref&) {
                return agreementIn(qel::AsyncValue<std::optional<qel::AgreementDocument>>::loading());
            });
        },
});
const bool agreementFailed = qel::gallery::add({
    .name = "agreement-failed",
    .source = "qrc:/gallery/core/ui/AgreementStage.qml",
    .height = 740,
    .fixture =
        [](Scene& s) {
            s.container.overrideWith(qel::agreementProvider(QStringLiteral("privacy-policy")), [](qel::Ref&) {
                // A failed load is expressed as finished data without a document, not as a loading
                // state that never ends.
                return agreementIn(qel::AsyncValue<std::optional<qel::AgreementDocument>>::data(std::nullopt));
            });
        },
});
const bool agreementReady = qel::gallery::add({
    .name = "agreement-text",
    .source = "qrc:/gallery/core/ui/AgreementStage.qml",
    .height = 740,
    .fixture =
        [](Scene& s) {
            s.container.overrideWith(qel::agreementProvider(QStringLiteral("privacy-policy")), [](qel::Ref&) {
                // The document is built inside the factory, which captures nothing, so the factory
                // does not depend on anything from the fixture call once that has returned.
                qel::AgreementDocument doc;
                doc.html = QStringLiteral(
                    "<h3>Privacy Policy</h3><p>We keep only what the service needs to run your account: your "
                    "e-mail address or phone number, your membership and the devices you signed in on.</p>"
                    "<p>We never record the sites you visit through the tunnel.</p>");
                return agreementIn(qel::AsyncValue<std::optional<qel::AgreementDocument>>::data(doc));
            });
        },
});

}  // namespace
