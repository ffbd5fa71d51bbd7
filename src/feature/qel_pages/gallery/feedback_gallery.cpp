// The feedback page: with earlier reports (one answered, one waiting), with
// none, with the reports failing to load, and the form refusing too short
// a text.

#include "core/rewards/rewards_service.h"
#include "core/ui/gallery/gallery.h"

#include <QQuickItem>

namespace {

using qel::AsyncHolder;
using qel::AsyncValue;
using qel::FeedbackItem;
using qel::FeedbackType;
using qel::gallery::Scene;

constexpr const char* kPage = "qrc:/qt/qml/Qel/QelPages/FeedbackPage.qml";

using List = QList<FeedbackItem>;

std::function<void(Scene&)> showing(std::optional<AsyncValue<List>> state)
{
    // Both lambdas capture the state by value, because they run long after this function has
    // returned. With nullopt the new holder keeps the state it starts in, while data({}) means a
    // list that was loaded and is empty.
    return [state](Scene& s) {
        s.container.overrideWith(qel::feedbackListProvider, [state](qel::Ref&) {
            auto* holder = new AsyncHolder<List>();
            if (state)
                holder->setState(*state);
            return holder;
        });
    };
}

List reports(qint64 nowMs)
{
    // Times are counted back from the moment passed in. The three reports cover one waiting, one
    // answered and one with no time, which the page shows as a dash.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    return {
        FeedbackItem{FeedbackType::payment, QStringLiteral("The card payment went through but the plan still shows Free."),
                     std::nullopt, now.addSecs(-3600)},
        FeedbackItem{FeedbackType::connection, QStringLiteral("The Tokyo line dropped twice this morning."),
                     QStringLiteral("Thanks, the line was restarted at 09:10."), now.addDays(-2)},
        FeedbackItem{FeedbackType::other, QStringLiteral("Could the history be exported?"), std::nullopt, std::nullopt},
    };
}

QObject* viewModel(Scene& s)
{
    // Looks for part of the class name because the meta-object's name carries the namespace, and
    // QML may add a suffix of its own to types it instantiates. Gives null when the page has no
    // such object.
    for (QObject* o : s.root->findChildren<QObject*>()) {
        if (QByteArray(o->metaObject()->className()).contains("FeedbackViewModel"))
            return o;
    }
    return nullptr;
}

// The list depends on the scene's clock, so showing() is called inside the fixture; the other
// entries can build theirs at registration.
const bool withHistory = qel::gallery::add({
    .name = "feedback-history",
    .source = kPage,
    .fixture = [](Scene& s) { showing(AsyncValue<List>::data(reports(s.clock.nowMs())))(s); },
});

const bool noHistory =
    qel::gallery::add({.name = "feedback-empty", .source = kPage, .fixture = showing(AsyncValue<List>::data({}))});

// The message is not empty, so the view model shows it as it stands and does not fall back to its
// general load failure text.
const bool failed = qel::gallery::add({
    .name = "feedback-history-failed",
    .source = kPage,
    .fixture = showing(AsyncValue<List>::error({QStringLiteral("Network error. Check your connection and try again."), {}})),
});

const bool tooShort = qel::gallery::add({
    .name = "feedback-too-short",
    .source = kPage,
    .fixture = showing(std::nullopt),
    .ready =
        [](Scene& s) {
            if (QObject* vm = viewModel(s)) {
                QMetaObject::invokeMethod(vm, "chooseKind", Q_ARG(QString, QStringLiteral("bug")));
                // Three characters remain after trimming, below the minimum of five. Writing the
                // property runs editContent(), which clears the error, so submit() has to come
                // last.
                vm->setProperty("content", QStringLiteral(" app "));
                QMetaObject::invokeMethod(vm, "submit");
            }
        },
});

}  // namespace
