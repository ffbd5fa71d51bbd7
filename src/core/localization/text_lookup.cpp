#include "core/localization/text_lookup.h"

#include "gen/translations.h"

#include <QLoggingCategory>

namespace qel {

namespace {
Q_LOGGING_CATEGORY(lcTextLookup, "TextLookup")
}

TextLookup::TextLookup(const Translations& tree, QObject* parent) : QObject(parent), m_tree(&tree) {}

QString TextLookup::text(const QString& key) const { return (*m_tree)[key].text(); }

QString TextLookup::format(const QString& key, const QVariantMap& args) const {
  const TextEntry entry = (*m_tree)[key];
  if (entry.isNull()) {
    qCWarning(lcTextLookup) << "no text" << key;
    return {};
  }
  const auto result = entry.call(args);
  if (!result) {
    qCWarning(lcTextLookup).noquote() << result.error().message();
    return {};
  }
  return *result;
}

bool TextLookup::has(const QString& key) const { return !(*m_tree)[key].isNull(); }

}  // namespace qel
