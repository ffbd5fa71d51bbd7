#include "gallery/fit_check.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

namespace qel::fitcheck {

namespace {

constexpr qreal kSmallestPixelSize = 10.0;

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

// The pixel size the text is drawn at: its font's, or what a fitting font
// size mode shrinks it to, times the scale of the item and its parents.
qreal drawnPixelSize(QQuickItem* text)
{
    QFont font = text->property("font").value<QFont>();
    qreal size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int mode = text->property("fontSizeMode").toInt();  // 0 fixed, 1 width, 2 height, 3 both
    const std::optional<QString> plain = plainText(text);
    if (mode != 0 && plain && text->property("wrapMode").toInt() == QTextOption::NoWrap) {
        const qreal smallest = std::max(1, text->property("minimumPixelSize").toInt());
        const QRectF area = contentArea(text);
        const QStringList lines = plain->split(QChar::LineSeparator);
        for (; size > smallest; size -= 1.0) {
            font.setPixelSize(int(size));
            const QFontMetricsF metrics(font);
            qreal widest = 0;
            for (const QString& line : lines)
                widest = std::max(widest, metrics.horizontalAdvance(line));
            const bool wide = (mode & 1) && widest > area.width() + 0.5;
            const bool tall = (mode & 2) && metrics.height() * lines.size() > area.height() + 0.5;
            if (!wide && !tall)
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
    if (prop("truncated").toBool())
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

struct Sweep {
    QSize window;
    QStringList overlong;
    // The declared texts seen not fitting.
    QSet<QString> overlongSeen;
    QStringList out;
};

void collect(QQuickItem* item, Sweep& sweep)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    if (item->inherits("QQuickText") && shownInScene(item)) {
        if (const QString why = misfit(item, sweep.window); !why.isEmpty()) {
            const QString shown = item->property("text").toString().simplified();
            if (sweep.overlong.contains(shown))
                sweep.overlongSeen.insert(shown);
            else
                sweep.out << why;
        }
    }
    if (item->inherits("QQuickAbstractButton") && shownInScene(item)) {
        if (const QString why = hiddenAction(item); !why.isEmpty())
            sweep.out << why;
    }
    for (QQuickItem* child : item->childItems())
        collect(child, sweep);
}

}  // namespace

QStringList misfits(QQuickItem* item, const QSize& window, const QStringList& overlong)
{
    Sweep sweep{window, overlong, {}, {}};
    collect(item, sweep);
    for (const QString& text : overlong)
        if (!sweep.overlongSeen.contains(text))
            sweep.out << QStringLiteral("\"%1\": declared too long, but fits or is not shown").arg(text.left(60));
    return sweep.out;
}

}  // namespace qel::fitcheck
