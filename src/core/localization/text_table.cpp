/*
 * Finds a dotted key by binary search, selects its value with English as the fallback, and joins
 * the value's segments into a text.
 */
#include "core/localization/text_table.h"

#include <QLatin1StringView>

namespace qel {

int findTextKey(QStringView key) {
  const TextCatalog& c = textCatalog();
  int lo = 0;
  int hi = c.keyCount;
  // The match, if there is one, lies in [lo, hi); this needs sortedKeys to be in the order that
  // compare uses.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const int idx = c.sortedKeys[mid];
    const int cmp = key.compare(QLatin1StringView(c.keys[idx].key), Qt::CaseSensitive);
    if (cmp == 0) return idx;
    if (cmp < 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return -1;
}

const TextValue& resolveTextValue(const LanguageTable* own, int index) {
  if (own && own->values[index].defined()) return own->values[index];
  return textCatalog().tables[static_cast<int>(AppLocale::en)]->values[index];
}

QString joinTextValue(const TextValue& value, const QString* args, qsizetype argCount) {
  if (value.count == 1 && value.segments[0].param < 0) {
    // Plain text: hand out the constant without copying it.
    const TextSegment& s = value.segments[0];
    return QString::fromRawData(reinterpret_cast<const QChar*>(s.text), s.length);
  }
  QString out;
  for (quint16 i = 0; i < value.count; ++i) {
    const TextSegment& s = value.segments[i];
    // With the argument "Bo", the segments "Hi ", parameter 0 and "!" give "Hi Bo!"; a parameter
    // number past the arguments adds nothing.
    if (s.param < 0) {
      out.append(QStringView(s.text, s.length));
    } else if (s.param < argCount) {
      out.append(args[s.param]);
    }
  }
  return out;
}

}  // namespace qel
