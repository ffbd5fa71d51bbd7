#pragma once
// Outside HTML for a Text in rich-text format. Such a Text fetches every
// picture its HTML names (an <img>, a table's or a cell's background) from
// wherever the address points, as soon as it lays the text out.

#include <QString>

namespace qel {

// The same HTML as the rich-text engine reads it, with every picture and
// background image gone; the text, its structure and its styles stay. Only
// the body part is given, so the Text's own font and colour still apply.
QString richTextWithoutImages(const QString& html);

}  // namespace qel
