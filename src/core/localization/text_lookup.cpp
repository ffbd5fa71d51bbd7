/*
 * Answers dotted-key lookups from QML out of a single language's tree, which it points to but does
 * not own, turning failures into empty texts.
 */
#include "core/localization/text_lookup.h"

#include "gen/translations.h"

#include "foundation/logger/logger.h"

namespace qel {

namespace {
Logger& lookupLog() { return Logger::named(QStringLiteral("TextLookup")); }
}  // namespace

TextLookup::TextLookup(const Translations& tree, QObject* parent) : QObject(parent), m_tree(&tree) {}

QString TextLookup::text(const QString& key) const { return (*m_tree)[key].text(); }

QString TextLookup::format(const QString& key, const QVariantMap& args) const {
  const TextEntry entry = (*m_tree)[key];
  // Tested first because call() would report a null entry as a text that takes no arguments,
  // hiding that the key is unknown.
  if (entry.isNull()) {
    lookupLog().warning(QStringLiteral("no text \"%1\"").arg(key));
    return {};
  }
  const auto result = entry.call(args);
  if (!result) {
    lookupLog().warning(result.error().message());
    return {};
  }
  return *result;
}

bool TextLookup::has(const QString& key) const { return !(*m_tree)[key].isNull(); }

}  // namespace qel

#include "moc_text_lookup.cpp"
