#include "gallery/fit_check.h"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

namespace qel::fitcheck {

namespace {

constexpr qreal kSmallestPixelSize = 10.0;

// The item's type as written in QML: "StatTile" for a component's file,
// "Row" for a QQuickRow (also one given properties of its own).
QString typeName(const QObject* item)
{
    QString name = QString::fromLatin1(item->metaObject()->className());
    if (const qsizetype cut = name.indexOf(QLatin1String("_QML")); cut > 0)
        name.truncate(cut);
    if (name.startsWith(QLatin1String("QQuick")) && name.size() > 6)
        name.remove(0, 6);
    return name;
}

QString nameOf(QQuickItem* item)
{
    return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
}

bool inside(const QRectF& box, const QRectF& area)
{
    return box.left() >= area.left() - 1.0 && box.right() <= area.right() + 1.0 && box.top() >= area.top() - 1.0 &&
           box.bottom() <= area.bottom() + 1.0;
}

QRectF sceneBox(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The text as the item lays it out; none for rich text, which this check
// does not lay out itself.
std::optional<QString> plainText(QQuickItem* text)
{
    QString shown = text->property("text").toString();
    if (text->property("textFormat").toInt() != Qt::PlainText && Qt::mightBeRichText(shown))
        return std::nullopt;
    shown.replace(u'\n', QChar::LineSeparator);
    return shown;
}

QRectF contentArea(QQuickItem* text)
{
    const auto pad = [text](const char* name) { return text->property(name).toReal(); };
    return QRectF(pad("leftPadding"), pad("topPadding"), text->width() - pad("leftPadding") - pad("rightPadding"),
                  text->height() - pad("topPadding") - pad("bottomPadding"));
}

bool isIconFont(const QFont& font)
{
    return font.family().contains(QLatin1String("Material"), Qt::CaseInsensitive) ||
           font.family().contains(QLatin1String("Icons"), Qt::CaseInsensitive);
}

// A line that starts where the text may not be broken: inside a word when
// the word did not fit, or between CJK characters that must stay together.
QString brokenWord(QQuickItem* text)
{
    const int wrap = text->property("wrapMode").toInt();
    if (wrap == QTextOption::NoWrap || text->property("lineCount").toInt() < 2)
        return {};
    const std::optional<QString> plain = plainText(text);
    if (!plain)
        return {};
    QTextLayout layout(*plain, text->property("font").value<QFont>());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapMode(wrap));
    layout.setTextOption(option);
    const qreal width = contentArea(text).width();
    QList<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts << line.textStart();
    }
    layout.endLayout();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, *plain);
    for (qsizetype i = 1; i < starts.size(); ++i) {
        const int at = starts[i];
        // After a no-break space the break is not inside a word, only
        // earlier than the text asked for.
        if (at > 0 && plain->at(at - 1).isSpace())
            continue;
        breaks.setPosition(at);
        if (!breaks.isAtBoundary() || !(breaks.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity))
            return QStringLiteral("broken inside a word (\"%1/%2\")").arg(plain->mid(std::max(0, at - 12), std::min(at, 12)),
                                                                      plain->mid(at, 12));
    }
    return {};
}

// Whether the text at this font is laid out as its font size mode asks, as
// the text item decides it before it tries a smaller font: a width fit
// shrinks while a line is too wide, and also while a wrapping text takes
// more lines than it was written with; a height fit while the lines are
// taller than the box or more than its line count.
bool fitsAt(const QString& plain, const QFont& font, const QRectF& area, int mode, int wrap, int maximumLines)
{
    QTextLayout layout(plain, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapMode(wrap));
    layout.setTextOption(option);
    qreal widest = 0;
    qreal height = 0;
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        widest = std::max(widest, line.naturalTextWidth());
        height += line.height();
        ++lines;
    }
    layout.endLayout();
    const int written = int(plain.count(QChar::LineSeparator)) + 1;
    const bool wide = widest > area.width() + 0.5 || ((mode & 2) == 0 && lines > written);
    const bool tall = height > area.height() + 0.5 || lines > maximumLines;
    return !((mode & 1) && wide) && !((mode & 2) && tall);
}

// The pixel size the text is drawn at: its font's, or what a fitting font
// size mode shrinks it to, times the scale of the item and its parents.
qreal drawnPixelSize(QQuickItem* text)
{
    QFont font = text->property("font").value<QFont>();
    qreal size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int mode = text->property("fontSizeMode").toInt();  // 0 fixed, 1 width, 2 height, 3 both
    const std::optional<QString> plain = plainText(text);
    if (mode != 0 && plain) {
        const qreal smallest = std::max(1, text->property("minimumPixelSize").toInt());
        const QRectF area = contentArea(text);
        const int wrap = text->property("wrapMode").toInt();
        const int maximumLines = text->property("maximumLineCount").toInt();
        for (; size > smallest; size -= 1.0) {
            font.setPixelSize(int(size));
            if (fitsAt(*plain, font, area, mode, wrap, maximumLines))
                break;
        }
    }
    for (QQuickItem* i = text; i; i = i->parentItem())
        size *= i->scale();
    return size;
}

QString misfit(QQuickItem* text, const QSize& window)
{
    const auto prop = [text](const char* name) { return text->property(name); };
    const QString shown = prop("text").toString().simplified();
    if (shown.isEmpty())
        return {};
    const QRectF box = sceneBox(text);
    // Texts wholly outside the window (a pager's other pages, a closed drawer) are not shown.
    if (box.right() <= 0 || box.left() >= window.width() || box.bottom() <= 0 || box.top() >= window.height())
        return {};
    const auto say = [&](const QString& why) { return QStringLiteral("\"%1\": %2").arg(shown.left(60), why); };
    // A text whose design cuts it at one line (it says so with a
    // cutByDesign property) may end in an ellipsis; nothing else about its
    // fit is excused.
    if (prop("truncated").toBool() && !(prop("cutByDesign").toBool() && prop("lineCount").toInt() == 1))
        return say(QStringLiteral("elided or cut to its line count"));
    const qreal contentWidth = prop("contentWidth").toReal();
    const qreal contentHeight = prop("contentHeight").toReal();
    // contentWidth is the drawn text; alignment may place it anywhere in the box.
    if (contentWidth > text->width() + 1.0)
        return say(QStringLiteral("%1 px wide in a %2 px box").arg(qRound(contentWidth)).arg(qRound(text->width())));
    if (contentHeight > text->height() + 1.0 && text->clip())
        return say(QStringLiteral("%1 px tall in a %2 px clipped box").arg(qRound(contentHeight)).arg(qRound(text->height())));
    if (box.left() < -1.0 || box.right() > window.width() + 1.0)
        return say(QStringLiteral("runs past the window's edge (%1 to %2 of %3 px)")
                       .arg(qRound(box.left())).arg(qRound(box.right())).arg(window.width()));
    for (QQuickItem* up = text->parentItem(); up; up = up->parentItem()) {
        if (!up->clip() || up->inherits("QQuickFlickable"))
            continue;
        const QRectF clip = sceneBox(up);
        if (box.left() < clip.left() - 1.0 || box.right() > clip.right() + 1.0)
            return say(QStringLiteral("cut by its clipping parent %1").arg(nameOf(up)));
    }
    if (const QString broken = brokenWord(text); !broken.isEmpty())
        return say(broken);
    if (!isIconFont(prop("font").value<QFont>())) {
        if (const qreal size = drawnPixelSize(text); size < kSmallestPixelSize - 0.05)
            return say(QStringLiteral("drawn at %1 px, below %2 px").arg(size, 0, 'f', 1).arg(kSmallestPixelSize));
    }
    return {};
}

// A dialog's button that its scroll area does not show: nothing tells the
// user it is there.
QString hiddenAction(QQuickItem* button)
{
    if (!button->isEnabled())
        return {};
    QQuickItem* flickable = nullptr;
    bool inDialog = false;
    for (QQuickItem* up = button->parentItem(); up; up = up->parentItem()) {
        if (!flickable && up->inherits("QQuickFlickable"))
            flickable = up;
        inDialog = inDialog || up->inherits("QQuickPopupItem");
    }
    if (!flickable || !inDialog)
        return {};
    const QRectF box = sceneBox(button);
    const QRectF view = sceneBox(flickable);
    if (inside(box, view))
        return {};
    QString label = button->property("text").toString().simplified();
    if (label.isEmpty())
        label = nameOf(button);
    return QStringLiteral("action \"%1\": hidden by its scroll area %2 (%3 to %4 px, shown %5 to %6 px)")
        .arg(label.left(60), nameOf(flickable))
        .arg(qRound(box.top())).arg(qRound(box.bottom())).arg(qRound(view.top())).arg(qRound(view.bottom()));
}

bool shownInScene(QQuickItem* item)
{
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0.0)
            return false;
    return true;
}

// The box cut by every clipping parent (a scrolled list's rows out of view
// have nothing left).
QRectF visibleBox(QQuickItem* item, QRectF box)
{
    for (QQuickItem* up = item->parentItem(); up && !box.isEmpty(); up = up->parentItem())
        if (up->clip())
            box = box.intersected(sceneBox(up));
    return box;
}

// Where the text's lines are drawn: its laid out size placed in its box as
// its alignment puts it, then cut by its clipping parents.
QRectF drawnBox(QQuickItem* text)
{
    const QRectF area = contentArea(text);
    const qreal width = text->property("contentWidth").toReal();
    const qreal height = text->property("contentHeight").toReal();
    const int across = text->property("effectiveHorizontalAlignment").toInt();
    const int down = text->property("verticalAlignment").toInt();
    qreal x = area.left();
    if (across & Qt::AlignRight)
        x = area.right() - width;
    else if (across & Qt::AlignHCenter)
        x = area.left() + (area.width() - width) / 2;
    qreal y = area.top();
    if (down & Qt::AlignBottom)
        y = area.bottom() - height;
    else if (down & Qt::AlignVCenter)
        y = area.top() + (area.height() - height) / 2;
    return visibleBox(text, text->mapRectToScene(QRectF(x, y, width, height)));
}

// The component an item is part of: the nearest enclosing item made from
// a QML file of its own.
QQuickItem* componentOf(QQuickItem* item)
{
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem())
        if (QByteArray(up->metaObject()->className()).contains("_QMLTYPE_"))
            return up;
    return nullptr;
}

bool holds(QQuickItem* outer, QQuickItem* inner)
{
    for (QQuickItem* i = inner; i; i = i->parentItem())
        if (i == outer)
            return true;
    return false;
}

// Whether a is drawn over b: at the parent they share, a's branch comes
// later in the stacking order (z first, then the order of the children).
bool drawnOver(QQuickItem* a, QQuickItem* b)
{
    QList<QQuickItem*> upA;
    QList<QQuickItem*> upB;
    for (QQuickItem* i = a; i; i = i->parentItem())
        upA.prepend(i);
    for (QQuickItem* i = b; i; i = i->parentItem())
        upB.prepend(i);
    qsizetype shared = 0;
    while (shared < upA.size() && shared < upB.size() && upA[shared] == upB[shared])
        ++shared;
    if (shared == 0 || shared == upA.size() || shared == upB.size())
        return false;
    QQuickItem* branchA = upA[shared];
    QQuickItem* branchB = upB[shared];
    if (branchA->z() != branchB->z())
        return branchA->z() > branchB->z();
    const QList<QQuickItem*> children = upA[shared - 1]->childItems();
    return children.indexOf(branchA) > children.indexOf(branchB);
}

QQuickItem* popupOf(QQuickItem* item)
{
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (i->inherits("QQuickPopupItem"))
            return i;
    return nullptr;
}

// Something a user presses: a button of the controls, or an item that
// tells accessibility it is one (the kit's pressables, enabled or not).
bool isControl(QQuickItem* item)
{
    if (item->inherits("QQuickAbstractButton"))
        return true;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
    if (!face)
        return false;
    switch (face->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

QString describe(QQuickItem* item)
{
    QString label = item->property("text").toString().simplified();
    if (label.isEmpty())
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item))
            label = face->text(QAccessible::Name).simplified();
    const QString name = item->objectName().isEmpty() ? typeName(item) : item->objectName();
    return label.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, label.left(40));
}

// A text that a control beside it, in the same component, is drawn over.
// What floats over a page (a popup, a draggable ball) covers it on purpose.
QString coveredBy(QQuickItem* text, const QList<QQuickItem*>& controls)
{
    const QRectF drawn = drawnBox(text);
    if (drawn.isEmpty())
        return {};
    QQuickItem* component = componentOf(text);
    for (QQuickItem* control : controls) {
        if (holds(control, text) || holds(text, control) || componentOf(control) != component)
            continue;
        if (QQuickItem* popup = popupOf(control); popup && !holds(popup, text))
            continue;
        const QRectF over = drawn.intersected(visibleBox(control, sceneBox(control)));
        if (over.width() <= 2.0 || over.height() <= 2.0 || !drawnOver(control, text))
            continue;
        return QStringLiteral("covered by %1 (%2 of its %3 px across)")
            .arg(describe(control)).arg(qRound(over.width())).arg(qRound(drawn.width()));
    }
    return {};
}

// A text on more than one line over a one-line input: a placeholder that
// wraps where the typed text cannot.
QString wrapsInField(QQuickItem* text, const QList<QQuickItem*>& inputs)
{
    const int lines = text->property("lineCount").toInt();
    if (lines < 2)
        return {};
    const QRectF drawn = drawnBox(text);
    for (QQuickItem* input : inputs) {
        const QRectF field = visibleBox(input, sceneBox(input));
        if (drawn.intersects(field))
            return QStringLiteral("wraps to %1 lines inside the one-line field %2").arg(lines).arg(describe(input));
    }
    return {};
}

// A one-line hint over a one-line input, cut at its end with an ellipsis:
// the field's own way to hold a hint longer than its room (its label above
// says what goes in), not a text that lost its place.
bool elidedHint(QQuickItem* text, const QList<QQuickItem*>& inputs)
{
    if (!text->property("truncated").toBool() || text->property("lineCount").toInt() != 1
        || text->property("elide").toInt() != Qt::ElideRight)
        return false;
    const QRectF drawn = sceneBox(text);
    for (QQuickItem* input : inputs) {
        if (drawn.intersects(visibleBox(input, sceneBox(input))))
            return true;
    }
    return false;
}

bool inWindow(QQuickItem* item, const QSize& window)
{
    const QRectF box = sceneBox(item);
    return box.right() > 0 && box.left() < window.width() && box.bottom() > 0 && box.top() < window.height();
}

struct Sweep {
    QSize window;
    QStringList overlong;
    // The declared texts seen not fitting.
    QSet<QString> overlongSeen;
    QStringList out;
    // Shown in the window, in the order of the tree.
    QList<QQuickItem*> texts;
    QList<QQuickItem*> controls;
    QList<QQuickItem*> inputs;
};

void collect(QQuickItem* item, Sweep& sweep)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    if (shownInScene(item)) {
        if (item->inherits("QQuickText"))
            sweep.texts << item;
        else if (item->inherits("QQuickTextInput"))
            sweep.inputs << item;
        else if (isControl(item) && inWindow(item, sweep.window))
            sweep.controls << item;
        if (item->inherits("QQuickAbstractButton")) {
            if (const QString why = hiddenAction(item); !why.isEmpty())
                sweep.out << why;
        }
    }
    for (QQuickItem* child : item->childItems())
        collect(child, sweep);
}

void judgeTexts(Sweep& sweep)
{
    for (QQuickItem* text : std::as_const(sweep.texts)) {
        const QString shown = text->property("text").toString().simplified();
        QString why = elidedHint(text, sweep.inputs) ? QString() : misfit(text, sweep.window);
        if (why.isEmpty() && !shown.isEmpty() && inWindow(text, sweep.window)) {
            QString overlap = coveredBy(text, sweep.controls);
            if (overlap.isEmpty())
                overlap = wrapsInField(text, sweep.inputs);
            if (!overlap.isEmpty())
                why = QStringLiteral("\"%1\": %2").arg(shown.left(60), overlap);
        }
        if (why.isEmpty())
            continue;
        if (sweep.overlong.contains(shown))
            sweep.overlongSeen.insert(shown);
        else
            sweep.out << why;
    }
}

// One item's place in the tree: its type, its name, and which of its
// parent's children of that type and name it is.
QString placeOf(QQuickItem* item, const QString& parentPlace)
{
    QString step = typeName(item);
    if (!item->objectName().isEmpty())
        step += QLatin1Char('\'') + item->objectName() + QLatin1Char('\'');
    int nth = 0;
    if (QQuickItem* parent = item->parentItem()) {
        for (QQuickItem* sibling : parent->childItems()) {
            if (sibling == item)
                break;
            if (typeName(sibling) == typeName(item) && sibling->objectName() == item->objectName())
                ++nth;
        }
    }
    return parentPlace + QLatin1Char('/') + step + QLatin1Char('#') + QString::number(nth);
}


QString number(qreal value) { return QString::number(value, 'f', 1).remove(QRegularExpression(QStringLiteral("\\.0$"))); }

bool isIcon(QQuickItem* item)
{
    if (typeName(item) == QLatin1String("AppIcon") || item->inherits("QQuickImage"))
        return true;
    return item->inherits("QQuickText") && isIconFont(item->property("font").value<QFont>());
}

void layOut(QQuickItem* item, const QString& parentPlace, const QString& ownerPlace, Layout& layout)
{
    const QString place = placeOf(item, parentPlace);
    Part& part = layout[place];
    part.owner = ownerPlace;
    if (QQuickItem* owner = componentOf(item))
        part.component = owner->objectName().isEmpty() ? typeName(owner)
                                                       : QStringLiteral("%1 \"%2\"").arg(typeName(owner), owner->objectName());
    else
        part.component = QStringLiteral("the scene");
    // Whether an icon is shown: a part that shows only when needed (a
    // scroll cue, a fade over an overflowing field) may differ by language,
    // an icon beside a label may not.
    const bool shown = item->isVisible() && item->opacity() > 0.0;
    if (isIcon(item))
        part.facts[QStringLiteral("shown")] = shown ? QStringLiteral("yes") : QStringLiteral("no");
    if (!shown)
        return;
    if (item->inherits("QQuickText")) {
        const QFont font = item->property("font").value<QFont>();
        // The size may follow a language's words (the drawn size has its
        // own floor); the weight may not.
        part.facts[QStringLiteral("weight")] = QString::number(font.weight());
    }
    if (auto* anchors = item->property("anchors").value<QObject*>()) {
        QStringList margins;
        for (const char* side : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"})
            margins << number(anchors->property(side).toReal());
        part.facts[QStringLiteral("margins")] = margins.join(u' ');
    }
    if (const QVariant spacing = item->property("spacing"); spacing.isValid())
        part.facts[QStringLiteral("spacing")] = number(spacing.toReal());
    if (const QVariant left = item->property("leftPadding"); left.isValid()) {
        QStringList paddings;
        for (const char* side : {"leftPadding", "topPadding", "rightPadding", "bottomPadding"})
            paddings << number(item->property(side).toReal());
        part.facts[QStringLiteral("padding")] = paddings.join(u' ');
    }
    const bool component = QByteArray(item->metaObject()->className()).contains("_QMLTYPE_");
    for (QQuickItem* child : item->childItems())
        layOut(child, place, component ? place : ownerPlace, layout);
}

}  // namespace

QStringList misfits(QQuickItem* item, const QSize& window, const QStringList& overlong)
{
    Sweep sweep{window, overlong, {}, {}, {}, {}, {}};
    collect(item, sweep);
    judgeTexts(sweep);
    for (const QString& text : overlong)
        if (!sweep.overlongSeen.contains(text))
            sweep.out << QStringLiteral("\"%1\": declared too long, but fits or is not shown").arg(text.left(60));
    return sweep.out;
}

Layout layoutOf(QQuickItem* item)
{
    Layout layout;
    layOut(item, QString(), QString(), layout);
    return layout;
}

QStringList layoutChanges(const Layout& reference, const Layout& shown)
{
    // One line per component.
    QStringList order;
    QMap<QString, QStringList> changes;
    QMap<QString, QString> names;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const auto was = reference.constFind(it.key());
        if (was == reference.cend())
            continue;
        const QString item = it.key().section(QLatin1Char('/'), -1).section(QLatin1Char('#'), 0, 0);
        for (auto fact = it->facts.cbegin(); fact != it->facts.cend(); ++fact) {
            const QString before = was->facts.value(fact.key());
            if (!was->facts.contains(fact.key()) || before == fact.value())
                continue;
            QString change;
            if (fact.key() == QLatin1String("shown"))
                change = fact.value() == QLatin1String("yes") ? QStringLiteral("%1 shown (hidden in English)").arg(item)
                                                               : QStringLiteral("%1 hidden (shown in English)").arg(item);
            else
                change = QStringLiteral("%1 %2 %3 (%4 in English)").arg(item, fact.key(), fact.value(), before);
            if (!changes.contains(it->owner))
                order << it->owner;
            changes[it->owner] << change;
            names[it->owner] = it->component;
        }
    }
    QStringList out;
    for (const QString& owner : std::as_const(order))
        out << QStringLiteral("%1: laid out unlike in English: %2").arg(names.value(owner), changes.value(owner).join(QStringLiteral("; ")));
    return out;
}

}  // namespace qel::fitcheck
