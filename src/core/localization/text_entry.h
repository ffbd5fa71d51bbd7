#pragma once

#include "core/localization/text_table.h"

#include <QStringList>
#include <QVariantMap>

#include <expected>
#include <optional>

namespace qel {

// Why a call of a parameterised text was refused. A refused call builds no
// text at all, not even from the arguments that were right.
struct InvalidTextCall {
  enum class Reason { NotParameterised, MissingParameter, UnknownParameter, NotAnInteger, NotAText };
  Reason reason;
  QString key;
  QString parameter;

  QString message() const;
};

// The entry of a dotted key in one language: a text, a parameterised text
// (called with named arguments), or nothing for a key outside the key set.
class TextEntry {
 public:
  enum class Kind { Nothing, Text, Parameterised };

  TextEntry() = default;

  Kind kind() const;
  bool isNull() const { return m_value == nullptr; }
  bool isText() const { return kind() == Kind::Text; }
  bool isParameterised() const { return kind() == Kind::Parameterised; }
  explicit operator bool() const { return !isNull(); }

  QString key() const;
  // The text of a plain entry; empty for the other kinds.
  QString text() const;
  // The parameter names of a parameterised entry, in name order.
  QStringList parameterNames() const;
  std::optional<ParamKind> parameterKind(QStringView name) const;

  // Calls a parameterised entry with every one of its parameters by name, in
  // any order. Integer parameters take whole numbers only; the others take
  // any value that has a text form. Missing, unknown or ill-typed arguments
  // refuse the call.
  std::expected<QString, InvalidTextCall> call(const QVariantMap& args) const;

 private:
  friend class TranslationRoot;
  TextEntry(int index, const TextValue* value) : m_index(index), m_value(value) {}

  int m_index = -1;
  const TextValue* m_value = nullptr;
};

}  // namespace qel
