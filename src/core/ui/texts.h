#pragma once
// The display language's texts for QML, through the runtime's lookup:
//   text: Texts.t.text("settings.title")
//   text: Texts.t.format("history.days", { count: 3 })
// Bindings that go through `Texts.t` are evaluated again when the language
// changes, so every text follows it without a restart.

#include "core/localization/translation_provider.h"

#include <QtQml/qqmlregistration.h>

namespace qel {

class Texts : public TranslationProvider {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using TranslationProvider::TranslationProvider;
};

}  // namespace qel
