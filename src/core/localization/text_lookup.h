#pragma once

#include "core/localization/app_locale.h"

#include <QObject>
#include <QVariantMap>

namespace qel {

// One language's texts by dotted key, for QML. Screens hold it through a
// TranslationProvider's `t` property, so that bindings such as
// `tr.t.text("home.title")` are evaluated again when the language changes.
class TextLookup : public QObject {
  Q_OBJECT

 public:
  TextLookup(const Translations& tree, QObject* parent = nullptr);

  const Translations& tree() const { return *m_tree; }

  // The text of a plain key; empty for a parameterised or unknown key.
  Q_INVOKABLE QString text(const QString& key) const;
  // A parameterised text called with named arguments; a refused call or an
  // unknown key gives an empty text and a warning.
  Q_INVOKABLE QString format(const QString& key, const QVariantMap& args) const;
  Q_INVOKABLE bool has(const QString& key) const;

 private:
  const Translations* m_tree;
};

}  // namespace qel
