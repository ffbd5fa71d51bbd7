// The help page: at rest, searching with one match, searching with none,
// and with a question open.

#include "core/links/link_providers.h"
#include "core/ui/gallery/gallery.h"

#include <QQuickItem>

namespace {

using qel::AsyncHolder;
using qel::AsyncValue;
using qel::ProductConfig;
using qel::gallery::Scene;

constexpr const char* kPage = "qrc:/qt/qml/Qel/Help/HelpSupportPage.qml";

// Replaces the product configuration with one that already holds data, so the page has a fixed
// support address at once and waits for no loading.
void config(Scene& s)
{
    s.container.overrideWith(qel::productConfigProvider, [](qel::Ref&) {
        auto* holder = new AsyncHolder<ProductConfig>();
        ProductConfig c;
        c.customerEmail = QStringLiteral("support@qel.example");
        holder->setState(AsyncValue<ProductConfig>::data(c));
        return holder;
    });
}

// Finds the page's view model among all descendants of the root. Only part of the class name is
// compared, because QML can append a suffix to the name of a type it extends.
QObject* viewModel(Scene& s)
{
    for (QObject* o : s.root->findChildren<QObject*>()) {
        if (QByteArray(o->metaObject()->className()).contains("HelpViewModel"))
            return o;
    }
    return nullptr;
}

// Scrolled so that the questions are in view.
void showFaqs(Scene& s)
{
    auto* list = s.root->findChild<QQuickItem*>(QStringLiteral("helpList"));
    auto* title = s.root->findChild<QQuickItem*>(QStringLiteral("faqTitle"));
    if (!list || !title)
        return;
    // Puts the title at the top of the view, but never past the end: with the title at 900 and the
    // end at 600, the list stops at 600.
    const qreal end = std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
    list->setProperty("contentY", std::min(end, title->y()));
}

// The lambda keeps the bare pointer, so the query must outlive it; the string literals passed
// below do.
std::function<void(Scene&)> searching(const char* query)
{
    return [query](Scene& s) {
        if (QObject* vm = viewModel(s))
            vm->setProperty("query", QString::fromUtf8(query));
        showFaqs(s);
    };
}

const bool rest = qel::gallery::add({.name = "help", .source = kPage, .fixture = config});

const bool oneMatch =
    qel::gallery::add({.name = "help-search", .source = kPage, .fixture = config, .ready = searching("encrypted")});

const bool noMatch =
    qel::gallery::add({.name = "help-search-none", .source = kPage, .fixture = config, .ready = searching("zzz")});

const bool open = qel::gallery::add({
    .name = "help-faq-open",
    .source = kPage,
    .fixture = config,
    .ready =
        [](Scene& s) {
            // Called by name, as only a QObject is known here. Position 2 is the third question,
            // since no query narrows the list.
            if (QObject* vm = viewModel(s))
                QMetaObject::invokeMethod(vm, "toggle", Q_ARG(int, 2));
            showFaqs(s);
        },
});

}  // namespace
