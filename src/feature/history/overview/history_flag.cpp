#include "feature/history/overview/history_flag.h"

#include "core/ui/assets.h"

#include <QPainter>
#include <QSvgRenderer>

namespace qel {

namespace {

// A flag's proportions, read from its file once: every card of
// that country asks for them, and reading them parses the whole picture.
QSizeF flagProportions(const QString& file)
{
    static QHash<QString, QSizeF> known;
    auto it = known.constFind(file);
    if (it == known.constEnd())
        it = known.insert(file, QSizeF(QSvgRenderer(file).defaultSize()));
    return *it;
}

}  // namespace

void HistoryFlag::setIso(const QString& iso)
{
    if (iso == m_iso)
        return;
    m_iso = iso;
    const QUrl source = Assets::flagSource(iso);
    m_file = source.isEmpty() ? QString() : u':' + source.path();
    m_proportions = m_file.isEmpty() ? QSizeF() : flagProportions(m_file);
    emit isoChanged();
    changedPicture();
}

QString HistoryFlag::pictureKey() const { return m_file.isEmpty() ? QString() : QStringLiteral("flag:") + m_file; }

// The flag kept to its proportions, centred in the item.
QRectF HistoryFlag::pictureBox() const
{
    QSizeF size = m_proportions;
    if (size.isEmpty())
        return boundingRect();
    size.scale(width(), height(), Qt::KeepAspectRatio);
    return QRectF((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

void HistoryFlag::paintPicture(QPainter* painter, QSize pixels, qreal) const
{
    QSvgRenderer(m_file).render(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
}

}  // namespace qel

#include "moc_history_flag.cpp"
