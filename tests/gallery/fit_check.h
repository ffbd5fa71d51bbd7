#pragma once
// The gallery's fit check: every shown text that does not fit its box
// (elided, spilling over its width or height, past a clipping parent or
// the window's edge), broken inside a word, drawn below 10 pixels (also
// after a fitting font size mode shrank it, wrapped or not), or covered by
// a control beside it; every placeholder that wraps inside a one-line
// field; every dialog action that its scroll area hides; and every
// component laid out otherwise than in English.

#include <QMap>
#include <QQuickItem>
#include <QSize>
#include <QStringList>

namespace qel::fitcheck {

// What does not fit under item in a window of this size, one line each.
// Texts in `overlong` are shown too long on purpose (a scene showing how a
// control copes): they may not fit, and each one that is not shown or does
// fit is reported, so a stale declaration does not hide a later fault.
QStringList misfits(QQuickItem* item, const QSize& window, const QStringList& overlong = {});

// How one item is laid out, apart from the words it shows: whether an icon
// is shown, a text's weight, margins, paddings and spacing.
struct Part {
    QString owner;                 // the place of the component the item belongs to
    QString component;             // that component as a report names it
    QMap<QString, QString> facts;  // what is laid out, by name
};
// Every item under item, by its place in the tree.
using Layout = QMap<QString, Part>;

Layout layoutOf(QQuickItem* item);

// Each component of `shown` laid out otherwise than in `reference` (the
// same scene in English), one line each. Items only one of the two has
// (a list showing fewer rows) are not compared.
QStringList layoutChanges(const Layout& reference, const Layout& shown);

}  // namespace qel::fitcheck
