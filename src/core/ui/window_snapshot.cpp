/*
 * Grabs the window on capture(), shrinks and softens the shot through blurred(), and lets paint()
 * stretch the matching part back over the item. A null m_image means there is no picture, and
 * capture() and release() announce each replacement of it. m_windowSize, stored along with it,
 * ties window coordinates to the smaller image's pixels.
 */
#include "core/ui/window_snapshot.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

namespace qel {

namespace {

// One horizontal box pass of radius r over each row, edges clamped.
void boxRows(QImage& image, int r)
{
    const int w = image.width();
    // The sums slide along the row, gaining the pixel that enters on the right and losing the one
    // on the left, so the cost per pixel does not grow with r. They read this copy because line is
    // overwritten on the way.
    std::vector<quint32> row(static_cast<size_t>(w));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        std::copy(line, line + w, row.begin());
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](quint32 px, int sign) {
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * int((px >> (8 * c)) & 0xff);
        };
        for (int i = -r; i <= r; ++i)
            add(row[size_t(std::clamp(i, 0, w - 1))], 1);
        const int n = 2 * r + 1;
        for (int x = 0; x < w; ++x) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c)
                out |= quint32(sum[c] / n) << (8 * c);
            line[x] = out;
            add(row[size_t(std::clamp(x + r + 1, 0, w - 1))], 1);
            add(row[size_t(std::clamp(x - r, 0, w - 1))], -1);
        }
    }
}

// Swaps x and y, so boxRows() can blur columns too; a second call restores the orientation.
QImage transposed(const QImage& image) { return image.transformed(QTransform(0, 1, 1, 0, 0, 0)); }

}  // namespace

WindowSnapshot::WindowSnapshot(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void WindowSnapshot::setBlurRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_blurRadius))
        return;
    m_blurRadius = radius;
    emit blurRadiusChanged();
}

QImage WindowSnapshot::blurred(const QImage& image, qreal radius)
{
    if (radius <= 0 || image.isNull())
        return image;
    // Blurring a copy a quarter of the radius across loses nothing that
    // shows, and keeps the work small on a wide window.
    const qreal factor = std::max<qreal>(1, radius / 4);
    const QSize small = (QSizeF(image.size()) / factor).toSize().expandedTo(QSize(1, 1));
    QImage out = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // From a radius of 4 up, radius / factor is 4 and r is 1, so a larger radius acts through the
    // stronger shrink: 18 gives factor 4.5, and a 900 pixel wide image is blurred at 200.
    const int r = std::max(1, int(radius / factor / 3));
    for (int pass = 0; pass < 3; ++pass)
        boxRows(out, r);
    out = transposed(out);
    for (int pass = 0; pass < 3; ++pass)
        boxRows(out, r);
    return transposed(out);
}

bool WindowSnapshot::capture(QQuickItem* without)
{
    QQuickWindow* w = window();
    if (!w)
        return false;
    const qreal opacity = without ? without->opacity() : 1;
    if (without)
        without->setOpacity(0);
    QImage shot = w->grabWindow();
    // Restored before the null check, so a failed grab does not leave the item invisible.
    if (without)
        without->setOpacity(opacity);
    if (shot.isNull())
        return false;
    m_windowSize = QSizeF(w->size());
    m_image = blurred(shot, m_blurRadius * shot.devicePixelRatio());
    update();
    emit readyChanged();
    return true;
}

void WindowSnapshot::release()
{
    if (m_image.isNull())
        return;
    m_image = QImage();
    update();
    emit readyChanged();
}

void WindowSnapshot::paint(QPainter* painter)
{
    if (m_image.isNull() || m_windowSize.isEmpty())
        return;
    // The part of the window under this item, wherever the item sits.
    const QPointF origin = mapToScene(QPointF(0, 0));
    // With a 900 wide window kept as 200 pixels, an item at x 450 and 90 wide draws from x 100, 20
    // wide.
    const qreal sx = m_image.width() / m_windowSize.width();
    const qreal sy = m_image.height() / m_windowSize.height();
    const QRectF from(origin.x() * sx, origin.y() * sy, width() * sx, height() * sy);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_image, from);
}

}  // namespace qel

#include "moc_window_snapshot.cpp"
