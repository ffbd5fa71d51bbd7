/*
 * Reads one key's value in one language and, for a parameterised text, checks the named arguments
 * before building the result. An entry pairs a key index into the shared catalog with a pointer to
 * the value; a default entry has index -1 and a null pointer, so the members test one of these
 * before reading the catalog. A call refuses unknown names first, then turns the arguments into
 * texts in catalog order and hands them to joinTextValue. A refusal comes back as an
 * InvalidTextCall, not as an exception.
 */
#include "core/localization/text_entry.h"

#include <cmath>

namespace qel {

namespace {

// Integer parameters are inserted in plain decimal digits. Numbers from QML
// arrive as doubles, so a double with a whole value is accepted as well.
std::optional<qint64> wholeNumber(const QVariant& v) {
  // Only the listed types count: a bool or a numeric string ends in the default case and is
  // refused, not converted.
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return v.toLongLong();
    case QMetaType::ULongLong: {
      const qulonglong u = v.toULongLong();
      // A larger value would turn negative in the cast below.
      if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
      return static_cast<qint64>(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      // The limit lies below 2^53, so whole doubles up to it are exact and fit a qint64: 3.0 gives
      // 3, while 3.5, NaN and infinity give nothing.
      if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
      return static_cast<qint64>(d);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

QString InvalidTextCall::message() const {
  // Where a message has two places, one arg call fills both by number, so a percent sign inside a
  // key or name is not expanded again.
  switch (reason) {
    case Reason::NotParameterised:
      return QStringLiteral("text \"%1\" takes no arguments").arg(key);
    case Reason::MissingParameter:
      return QStringLiteral("text \"%1\" is missing its argument \"%2\"").arg(key, parameter);
    case Reason::UnknownParameter:
      return QStringLiteral("text \"%1\" has no parameter \"%2\"").arg(key, parameter);
    case Reason::NotAnInteger:
      return QStringLiteral("argument \"%2\" of text \"%1\" must be a whole number").arg(key, parameter);
    case Reason::NotAText:
      return QStringLiteral("argument \"%2\" of text \"%1\" has no text form").arg(key, parameter);
  }
  return {};
}

TextEntry::Kind TextEntry::kind() const {
  if (!m_value) return Kind::Nothing;
  return textCatalog().keys[m_index].paramCount > 0 ? Kind::Parameterised : Kind::Text;
}

QString TextEntry::key() const {
  if (m_index < 0) return {};
  return QString::fromLatin1(textCatalog().keys[m_index].key);
}

QString TextEntry::text() const {
  if (kind() != Kind::Text) return {};
  return joinTextValue(*m_value, nullptr, 0);
}

QStringList TextEntry::parameterNames() const {
  QStringList out;
  if (!m_value) return out;
  const TextCatalog& c = textCatalog();
  const TextKeyInfo& k = c.keys[m_index];
  for (int i = 0; i < k.paramCount; ++i) out.append(QString::fromLatin1(c.params[k.firstParam + i].name));
  return out;
}

std::optional<ParamKind> TextEntry::parameterKind(QStringView name) const {
  if (!m_value) return std::nullopt;
  const TextCatalog& c = textCatalog();
  const TextKeyInfo& k = c.keys[m_index];
  for (int i = 0; i < k.paramCount; ++i) {
    const TextParam& p = c.params[k.firstParam + i];
    if (name == QLatin1StringView(p.name)) return p.kind;
  }
  return std::nullopt;
}

std::expected<QString, InvalidTextCall> TextEntry::call(const QVariantMap& args) const {
  using R = InvalidTextCall::Reason;
  if (kind() != Kind::Parameterised) {
    return std::unexpected(InvalidTextCall{R::NotParameterised, key(), {}});
  }
  const TextCatalog& c = textCatalog();
  const TextKeyInfo& k = c.keys[m_index];
  // When one name is unknown and another is missing, the unknown one is reported.
  for (auto it = args.cbegin(); it != args.cend(); ++it) {
    if (!parameterKind(it.key())) return std::unexpected(InvalidTextCall{R::UnknownParameter, key(), it.key()});
  }
  QList<QString> values;
  values.reserve(k.paramCount);
  // The value at position i must belong to parameter i, since segments refer to parameters by
  // number: with integer count and text name, the arguments name "Box" and count 3.0 give "3",
  // "Box".
  for (int i = 0; i < k.paramCount; ++i) {
    const TextParam& p = c.params[k.firstParam + i];
    const QString name = QString::fromLatin1(p.name);
    const auto found = args.constFind(name);
    if (found == args.cend()) return std::unexpected(InvalidTextCall{R::MissingParameter, key(), name});
    if (p.kind == ParamKind::Integer) {
      const auto n = wholeNumber(*found);
      if (!n) return std::unexpected(InvalidTextCall{R::NotAnInteger, key(), name});
      values.append(QString::number(*n));
    } else {
      if (!found->canConvert<QString>()) return std::unexpected(InvalidTextCall{R::NotAText, key(), name});
      values.append(found->toString());
    }
  }
  return joinTextValue(*m_value, values.constData(), values.size());
}

}  // namespace qel
