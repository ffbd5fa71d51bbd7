#pragma once
// Gallery entries: named states of pages, dialogs and components that
// scripts/gallery.sh renders to build/gallery/<name>-<light|dark>-<400|1000>.png.
// A folder registers its own entries in its gallery/ subfolder: *.cpp files
// there (built into the gallery program only, never into the client) and
// *.qml scenes, which load as qrc:/gallery/<folder below src>/<File>.qml.
//
//   // src/feature/history/gallery/history_gallery.cpp
//   #include "core/ui/gallery/gallery.h"
//   namespace {
//   const bool registered = qel::gallery::add({
//       .name = "history-empty",
//       .source = "qrc:/qt/qml/Qel/History/HistoryPage.qml",
//       .fixture = [](qel::gallery::Scene& s) {
//           s.container.overrideWith(historyProvider, [](qel::Ref&) { return new HistoryHolder({}); });
//       },
//   });
//   }
//
// Each entry renders four times (both themes, 400 and 1000 wide) from a
// fresh container with the fake clock and reduce motion on.

#include "foundation/providers/provider_container.h"
#include "foundation/utils/clock.h"

#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace qel::gallery {

struct Scene {
    ProviderContainer& container;
    FakeClock& clock;
    bool dark = false;
    int width = 0;
    // The loaded root, for ready(); null in fixture().
    QQuickItem* root = nullptr;
};

struct Entry {
    // The picture's name: lower case words joined by "-".
    QString name;
    // What to load: a page or component of a module (qrc:/qt/qml/Qel/...)
    // or a scene of the gallery folder (qrc:/gallery/...).
    QString source;
    // Initial properties of the loaded root.
    QVariantMap properties = {};
    // The window height; 0: the root's implicit height when it has one, else 740.
    int height = 0;
    // Before loading: fixture holders (overrides in the container).
    std::function<void(Scene&)> fixture = {};
    // After loading: what brings the state about (raise toasts, set holders,
    // advance the fake clock).
    std::function<void(Scene&)> ready = {};
    // Texts the entry shows too long on purpose, to show how a control
    // copes: the fit check lets them not fit here, and only here.
    QStringList overlong = {};
    // The scene shows the chosen language itself (a language list marks
    // it): the fit check does not compare its layout with English.
    bool showsLanguage = false;
};

inline std::vector<Entry>& entries()
{
    static std::vector<Entry> all;
    return all;
}

// Gives the named item of the loaded root the keyboard focus as Tab would,
// to show its focus ring.
inline void focusOn(Scene& s, const QString& name)
{
    if (auto* item = s.root->findChild<QQuickItem*>(name))
        item->forceActiveFocus(Qt::TabFocusReason);
}

// Registers an entry; meant for a namespace-scope `const bool registered = add(...)`.
inline bool add(Entry entry)
{
    entries().push_back(std::move(entry));
    return true;
}

}  // namespace qel::gallery
